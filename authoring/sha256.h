// SHA-256, for values that must come out the same on every machine: the key
// pack derives from an archive's members.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vantor::authoring {

class Sha256 {
public:
    Sha256();
    void add(std::span<const uint8_t> bytes);
    // Pads the message; the object is spent afterwards.
    std::array<uint8_t, 32> finish();

private:
    void compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> pending_{};
    size_t pendingBytes_ = 0;
    uint64_t messageBytes_ = 0;
};

}  // namespace vantor::authoring
