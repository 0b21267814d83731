// An image to be encoded into a picture, read from a PNG or a BMP file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "host/picture_like.h"
#include "host/png_codec.h"

namespace vantor::host {

struct ImageInput {
    EditedImage image;
    PngOrigin origin;  // what a PNG records; nothing for a BMP
};

// Told an image's size and the origin chunks before its image data, before
// its pixels are decoded; throws to refuse it.
using ImageSizeCheck = std::function<void(uint32_t width, uint32_t height, const PngOrigin&)>;

// An indexed PNG or a BMP (as encodeBmp writes them) as indices; any other
// PNG, fully opaque, as RGB colours when `anyColour`, else refused. The
// origin chunks after a PNG's image data are read with its pixels. Throws
// Failure naming `name`.
ImageInput readImageInput(std::span<const uint8_t> bytes, const std::string& name, bool anyColour,
                          const ImageSizeCheck& check);

}  // namespace vantor::host
