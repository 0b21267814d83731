// What a picture's header alone tells: its size, answered before anything is
// decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantor::qt {

// Bytes enough to tell the formats apart, and to read either header.
constexpr std::size_t kLongestMagic = 8;
constexpr std::size_t kLongestHeader = 44;

struct PictureSize {
    bool known = false;
    int width = 0;
    int height = 0;
};

// Unknown for anything but a whole LFG or LF2 header of a sound geometry.
PictureSize sizeFromHeader(std::span<const uint8_t> head);

}  // namespace vantor::qt
