// A picture decoded through a picture filter: the summary and the DIB the
// filter handed out, copied into host memory and checked.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "frame/dib_layout.h"
#include "host/plugin.h"

namespace vantor::host {

using Rgb = std::array<uint8_t, 3>;  // red, green, blue

struct Picture {
    int32_t left = 0;
    int32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned bitCount = 0;          // 1, 4 or 8: always indexed
    std::vector<Rgb> palette;       // the colours the info block lists
    BitmapInfoHeader infoHeader{};  // as handed out
    std::vector<uint8_t> rows;      // bottom-up rows of stride() bytes

    size_t stride() const { return (size_t{width} * bitCount + 31) / 32 * 4; }
};

struct PictureSummary {
    int32_t left, top, width, height;
    int colorDepth;
};

// GetPictureInfo with file input; failures name `name`, by default the file.
PictureSummary summarisePicture(const Plugin& plugin, const std::filesystem::path& file,
                                const std::string& name = {});

// GetPictureInfo and GetPicture with file input; failures name `name`, by
// default the file.
Picture decodePictureFile(const Plugin& plugin, const std::filesystem::path& file,
                          const std::string& name = {});

// The same with memory input; failures name `name`.
Picture decodePictureBytes(const Plugin& plugin, std::span<const uint8_t> bytes,
                           const std::string& name);

// Where a DIB comes from, as its problems are told: "the picture filter
// handed out a malformed info block".
struct DibSource {
    std::string owner;
    std::string gave;
};
inline const DibSource kFromFilter = {"the picture filter", "handed out"};

// A DIB given as its info block (header and palette) and its rows, refused
// unless they hold what the header says; failures name `name`. Position 0,0.
Picture pictureFromDib(std::span<const uint8_t> info, std::span<const uint8_t> rows,
                       const DibSource& source, const std::string& name);

// The picture's colour indices, one a pixel, rows from the top.
std::vector<uint8_t> pixelIndices(const Picture& picture);

}  // namespace vantor::host
