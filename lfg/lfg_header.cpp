/*
 * Turns the 48-byte header into positions and sizes in pixels and a palette of sixteen RgbQuads;
 * checkGeometry bounds the pixel block size in 64-bit arithmetic, and pixelBlockSize narrows that
 * same size to 32 bits with no check of its own.
 */
#include "lfg/lfg_header.h"

#include "frame/head_magic.h"

namespace vantor::lfg {

namespace {

// Scales 4 bits to 8 by repeating the nibble: 0 gives 0, 8 gives 136, 15 gives 255.
uint8_t widen4(unsigned v) { return static_cast<uint8_t>((v & 15) * 17); }

RgbQuad color(unsigned red, unsigned green, unsigned blue) {
    return RgbQuad{widen4(blue), widen4(green), widen4(red), 0};
}

uint64_t pixelBlockSize64(const Header& header) {
    return limits::lfgPixelBlockBytes(static_cast<uint64_t>(header.width),
                                      static_cast<uint64_t>(header.height));
}

}  // namespace

bool isLfgHead(const Head& head) { return headStartsWith(head, kMagic); }

Header parseHeader(const uint8_t* bytes, size_t size) {
    // Zero padding lets a short input parse: a missing scan order byte reads as 0, which means
    // column order.
    uint8_t padded[sizeof(HeaderLayout)] = {};
    __builtin_memcpy(padded, bytes, size < sizeof padded ? size : sizeof padded);
    const auto layout = loadLayout<HeaderLayout>(padded);

    Header header{};
    const int32_t x0 = layout.x0.get(), y0 = layout.y0.get();
    header.left = x0 * 8;
    header.top = y0;
    // Edges are inclusive: x0 = 2 and x1 = 5 give left 16 and width (5 + 1 − 2) × 8 = 32.
    header.width = (layout.x1.get() + 1 - x0) * 8;
    header.height = layout.y1.get() + 1 - y0;
    header.columnOrder = layout.scanOrder == 0;
    // Triple (a, b, c) holds red a>>4, green a&15, blue b>>4, then red b&15,
    // green c>>4, blue c&15.
    for (int k = 0; k < kColors / 2; ++k) {
        const unsigned a = layout.palette[3 * k], b = layout.palette[3 * k + 1],
                       c = layout.palette[3 * k + 2];
        header.palette[2 * k] = color(a >> 4, a, b >> 4);
        header.palette[2 * k + 1] = color(b, c >> 4, c);
    }
    return header;
}

Status checkGeometry(const Header& header) {
    if (header.width <= 0 || header.height <= 0) return Status::badGeometry;
    if (pixelBlockSize64(header) > limits::kMaxLfgPixelBlockBytes) return Status::badGeometry;
    return Status::ok;
}

uint32_t pixelBlockSize(const Header& header) {
    return static_cast<uint32_t>(pixelBlockSize64(header));
}

}  // namespace vantor::lfg
