// Encoding an edited image "like" an original picture: in the original's
// format, at its position, in its scan order and with its palette, each
// pixel mapped to the palette entry of its exact colour. What encode --like
// does, and what replacing a picture member of an archive does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/ring_window_encoder.h"
#include "host/picture.h"

namespace vantor::host {

// The picture whose place an edited image takes, decoded through its
// plug-in.
struct OriginalPicture {
    Picture picture;
    std::string format;  // "LFG" or "LF2"
    std::string scan;    // "rows" or "columns" for LFG
    std::string name;    // for messages
};

// An edited image: indexed (a palette and an index a pixel) or direct colour
// (an RGB value a pixel, with `indices` empty).
struct EditedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices;  // rows from the top
    std::vector<Rgb> colours;      // rows from the top, when not indexed
};

struct LikeEncoding {
    std::vector<uint8_t> file;
    size_t nearestPixels = 0;  // pixels whose colour was not in the palette
    size_t nearestColours = 0;
};

// The original's palette as vantor writes it into a PNG of that picture:
// the colours the filter handed out, and black for any index its pixels use
// beyond them.
std::vector<Rgb> paletteAsWritten(const Picture& picture);

// Encodes `image` like `original`. A colour the palette lacks is refused,
// naming it, its first pixel and how many pixels have it, unless `nearest`:
// then it takes the nearest palette colour (squared RGB distance, the lowest
// index on ties). Throws Failure naming `name`.
LikeEncoding encodeLike(const EditedImage& image, const OriginalPicture& original, bool nearest,
                        authoring::Parse parse, const std::string& name);

}  // namespace vantor::host
