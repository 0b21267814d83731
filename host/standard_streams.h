// `-` on the command line: standard input read whole, standard output
// written whole, both as binary.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantor::host {

// The name a path of `-` stands for in messages.
inline constexpr const char* kStandardInputName = "standard input";
inline constexpr const char* kStandardOutputName = "standard output";

inline bool isStandardStream(const std::string& path) { return path == "-"; }

// Reads standard input to its end. Throws Failure when it holds more than
// the plug-ins read of one picture or member (64 MiB), or cannot be read;
// throws Interruption when the run is interrupted while waiting for it.
std::vector<uint8_t> readStandardInput();

// Writes bytes to standard output. `picture`: binary that would garble a
// terminal, refused there. A reader that went away is noted as an
// interruption and throws it.
void writeStandardOutput(std::span<const uint8_t> bytes, bool picture);

}  // namespace vantor::host
