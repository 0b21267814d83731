// Test support for the desktop loaders: pictures made by the authoring
// library, the damaged files a viewer may meet, and what `vantor convert`
// makes of a picture, read back from its PNG.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantor::test {

struct FixturePicture {
    std::string name;  // a file name with the format's extension
    std::vector<uint8_t> bytes;
};

// LFG in both scan orders and LF2 with 256 colours, an odd width and pixels
// beyond a short palette, each at a position other than the origin.
std::vector<FixturePicture> desktopPictures();

struct DamagedPicture {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string reasonPart;  // what the reason must mention
};

// Cut inside the header, cut inside the pixels, an empty picture, and a file
// with the magic of neither format.
std::vector<DamagedPicture> damagedPictures();

using Colour = std::array<uint8_t, 3>;

struct ConvertedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    std::vector<Colour> palette;
    std::vector<uint8_t> indices;  // rows from the top

    Colour colourAt(uint32_t x, uint32_t y) const {
        return palette[indices[size_t{y} * width + x]];
    }
};

// Runs the built vantor's convert on `picture` (in `folder`) and decodes the
// PNG it writes.
ConvertedPicture convertedByVantor(const std::filesystem::path& folder,
                                   const std::filesystem::path& picture);

}  // namespace vantor::test
