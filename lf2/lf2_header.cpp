/*
 * Reads the 24-byte LF2 header into a Header and derives the stride, block size, palette count and
 * stream offset the decoder uses.
 */
#include "lf2/lf2_header.h"

#include "frame/head_magic.h"

namespace vantor::lf2 {

namespace {

uint64_t pixelBlockSize64(const Header& header) {
    return limits::lf2PixelBlockBytes(header.width, header.height);
}

}  // namespace

bool isLf2Head(const Head& head) { return headStartsWith(head, kMagic); }

Header parseHeader(const uint8_t* bytes) {
    const auto layout = loadLayout<HeaderLayout>(bytes);
    Header header{};
    header.left = layout.left.get();
    header.top = layout.top.get();
    header.width = layout.width.get();
    header.height = layout.height.get();
    header.colorCount = layout.colorCount.get();
    return header;
}

Status checkGeometry(const Header& header) {
    if (header.width == 0 || header.height == 0) return Status::badGeometry;
    // Computed in 64 bits, so an oversize block is refused before pixelBlockSize narrows it to 32.
    if (pixelBlockSize64(header) > limits::kMaxLf2PixelBlockBytes) return Status::badGeometry;
    return Status::ok;
}

// Width 5 gives 8, width 8 stays 8.
uint32_t rowStride(uint32_t width) { return (width + 3) & ~3u; }

uint32_t pixelBlockSize(const Header& header) {
    return static_cast<uint32_t>(pixelBlockSize64(header));
}

uint32_t colorsUsed(const Header& header) {
    // Only the info block's count is capped; streamOffset still skips the whole stored palette.
    return header.colorCount < kMaxColors ? header.colorCount : kMaxColors;
}

size_t streamOffset(const Header& header) {
    return kPaletteOffset + sizeof(PaletteEntry) * static_cast<size_t>(header.colorCount);
}

}  // namespace vantor::lf2
