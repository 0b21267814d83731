/*
 * Builds the bitmap a decoder is expected to hand out for an LFG or LF2 image. infoBlock lays out
 * a 40-byte header, a palette of RGBQUADs and 14 trailing zero bytes; bottomUp flips the top-first
 * pixel rows into bottom-first order, each padded to a stride that is a multiple of 4. The LFG
 * path first widens its 4-bit colours and packs pixel pairs into bytes; the LF2 path uses its
 * palette and pixels unchanged.
 */
#include "authoring/reference_dib.h"

namespace vantor::authoring {

namespace {

constexpr size_t kHeaderBytes = 40;
// The filters' info blocks have always run this far past the palette, zero:
// the size of a BMP file header.
constexpr size_t kSpareBytes = 14;

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// paletteSlots quads behind the header; colours fill the first of them.
std::vector<uint8_t> infoBlock(uint32_t width, uint32_t height, uint8_t bitCount,
                               uint32_t colourCount, const std::vector<Rgb8>& colours,
                               size_t paletteSlots) {
    // LF2 gives 40 + 4 * 256 + 14 = 1078 bytes, LFG 40 + 4 * 16 + 14 = 118.
    std::vector<uint8_t> info(kHeaderBytes + 4 * paletteSlots + kSpareBytes, 0);
    // Offsets 0, 4, 8, 12, 14 and 32 hold size, width, height, planes, bit count and colours used;
    // every other header field stays zero, and the positive height marks bottom-up rows.
    put32(info, 0, kHeaderBytes);
    put32(info, 4, width);
    put32(info, 8, height);
    info[12] = 1;  // planes
    info[14] = bitCount;
    put32(info, 32, colourCount);
    for (size_t i = 0; i < colours.size(); ++i) {
        uint8_t* quad = &info[kHeaderBytes + 4 * i];
        // An RGBQUAD keeps blue, green, red, then a zero byte.
        quad[0] = colours[i].blue;
        quad[1] = colours[i].green;
        quad[2] = colours[i].red;
    }
    return info;
}

// Rows of rowBytes from `packed`, the top one first, laid out bottom-up.
std::vector<uint8_t> bottomUp(const std::vector<uint8_t>& packed, size_t rowBytes, size_t stride,
                              uint32_t height) {
    std::vector<uint8_t> rows(stride * height, 0);
    for (uint32_t row = 0; row < height; ++row) {
        const size_t from = size_t{row} * rowBytes;
        // The top row lands in the last stride slot: row 0 of 400 goes to offset 399 * stride.
        const size_t to = size_t{height - 1 - row} * stride;
        for (size_t i = 0; i < rowBytes; ++i) rows[to + i] = packed[from + i];
    }
    return rows;
}

// Rounds up to 4: 5 gives 8, 320 stays 320.
size_t strideOf(size_t rowBytes) { return (rowBytes + 3) / 4 * 4; }

}  // namespace

Rgb8 widened(Rgb4 colour) {
    // Times 17 maps 0 to 15 onto 0 to 255: 15 gives 255, 8 gives 136.
    return {static_cast<uint8_t>(colour.red * 17), static_cast<uint8_t>(colour.green * 17),
            static_cast<uint8_t>(colour.blue * 17)};
}

ReferenceDib referenceDib(const LfgImage& image) {
    std::vector<Rgb8> colours;
    for (const Rgb4& colour : image.palette) colours.push_back(widened(colour));
    std::vector<uint8_t> packed;
    // Two pixels per byte, the left one high: pixels 3 and 10 give 0x3A.
    for (size_t i = 0; i + 1 < image.pixels.size(); i += 2) {
        packed.push_back(static_cast<uint8_t>(image.pixels[i] << 4 | image.pixels[i + 1]));
    }
    ReferenceDib dib;
    dib.width = image.width;
    dib.height = image.height;
    dib.info = infoBlock(image.width, image.height, 4, 0, colours, 16);
    // Half a byte per pixel: 640 pixels give 320 bytes.
    dib.rowBytes = image.width / 2;
    dib.stride = strideOf(dib.rowBytes);
    dib.rows = bottomUp(packed, dib.rowBytes, dib.stride, image.height);
    return dib;
}

ReferenceDib referenceDib(const Lf2Image& image) {
    ReferenceDib dib;
    dib.width = image.width;
    dib.height = image.height;
    dib.info = infoBlock(image.width, image.height, 8, static_cast<uint32_t>(image.palette.size()),
                         image.palette, 256);
    dib.rowBytes = image.width;
    dib.stride = strideOf(dib.rowBytes);
    dib.rows = bottomUp(image.pixels, dib.rowBytes, dib.stride, image.height);
    return dib;
}

}  // namespace vantor::authoring
