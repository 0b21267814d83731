// A whole LFG or LF2 file, held in memory, decoded for an image viewer's
// loader: the palette and one index a pixel, rows from the top, exactly as
// `vantor convert` writes them to a PNG.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantor::desktop {

enum class PictureFormat { unknown, lfg, lf2 };

using Colour = std::array<uint8_t, 3>;  // red, green, blue

struct DesktopPicture {
    PictureFormat format = PictureFormat::unknown;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t left = 0;  // where the picture sits on the screen it was made for
    int32_t top = 0;
    // The colours the file lists (16 for LFG, up to 256 for LF2), followed by
    // black for any index beyond them that a pixel uses, as convert's PNG
    // palette has it: every index is a valid position here.
    std::vector<Colour> palette;
    std::vector<uint8_t> indices;  // width × height, rows from the top

    Colour colourAt(uint32_t x, uint32_t y) const {
        return palette[indices[size_t{y} * width + x]];
    }
};

// The format the file's first bytes announce, as the picture filters
// recognise it.
PictureFormat recogniseHead(std::span<const uint8_t> head);

// "LFG", "LF2", or "unknown".
const char* formatName(PictureFormat format);

struct DecodeOutcome {
    bool ok = false;
    DesktopPicture picture;  // valid when ok
    std::string reason;      // one line saying why not, when not ok
};

// Decodes the whole file. Never throws: a viewer's callbacks must not see an
// exception, so every failure, running out of memory included, becomes a
// reason.
DecodeOutcome decodeDesktopPicture(std::span<const uint8_t> file) noexcept;

}  // namespace vantor::desktop
