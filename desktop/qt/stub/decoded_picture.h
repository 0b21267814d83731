// Stand-in for the shared decoding piece of the desktop loaders, until it
// lands: a whole LFG or LF2 file in memory to its palette and top-down rows
// of colour indices.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantor::desktop {

enum class PictureFormat { none, lfg, lf2 };

struct DecodedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue
    std::vector<uint8_t> indices;                 // width × height, rows from the top
};

PictureFormat recognisePicture(std::span<const uint8_t> head);

// False with a one-line reason when the file does not decode.
bool decodePicture(std::span<const uint8_t> file, DecodedPicture& picture, std::string& reason);

}  // namespace vantor::desktop
