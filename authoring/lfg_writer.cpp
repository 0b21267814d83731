/*
 * Serializes an LfgImage of 4-bit pixels with a 4-bit palette into an LFG file. validate checks
 * the geometry, the pixel count and the value ranges. headerOf packs the palette and stores the
 * bounds, with horizontal ones in 8-pixel units. producedBytes packs two pixels per byte, in row
 * or column order as the scan says. writeLfg encodes those bytes as a ring-window stream, passing
 * a table built from lfgLiteralFor as its transform.
 */
#include "authoring/lfg_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "authoring/append_layout.h"
#include "authoring/format_checks.h"
#include "authoring/ring_window_encoder.h"
#include "lfg/lfg_header.h"

namespace vantor::authoring {

namespace {

void require(bool ok, const std::string& what) {
    if (!ok) throw std::invalid_argument("LFG: " + what);
}

// Geometry first: a picture too large to make is refused before its pixels
// are looked at.
void validate(const LfgImage& image) {
    if (const auto problem = lfgGeometryProblem(image.left, image.top, image.width, image.height))
        throw std::invalid_argument(*problem);
    require(image.pixels.size() == size_t{image.width} * image.height,
            "pixel count does not match width × height");
    // Each pixel is a palette index of four bits, 0 to 15.
    require(std::all_of(image.pixels.begin(), image.pixels.end(), [](uint8_t p) { return p < 16; }),
            "pixel index above 15");
    // Each component must fit in a nibble, because headerOf shifts one component by 4 and ORs in
    // another to make a byte.
    for (const Rgb4& c : image.palette) {
        require(c.red < 16 && c.green < 16 && c.blue < 16, "palette component above 15");
    }
}

lfg::HeaderLayout headerOf(const LfgImage& image) {
    lfg::HeaderLayout header{};
    std::ranges::copy(lfg::kMagic, header.magic);
    // Each triple holds two colours: red and green of the first, its blue and
    // the second's red, the second's green and blue.
    for (int k = 0; k < lfg::kColors / 2; ++k) {
        const Rgb4 &first = image.palette[2 * k], &second = image.palette[2 * k + 1];
        // For example, a first colour of (1, 2, 3) and a second of (4, 5, 6) give the bytes 0x12,
        // 0x34 and 0x56.
        header.palette[3 * k] = static_cast<uint8_t>(first.red << 4 | first.green);
        header.palette[3 * k + 1] = static_cast<uint8_t>(first.blue << 4 | second.red);
        header.palette[3 * k + 2] = static_cast<uint8_t>(second.green << 4 | second.blue);
    }
    // x0 and x1 count 8-pixel units and are inclusive. For example, left 16 and width 24 give x0 =
    // 2 and x1 = 2 + 3 − 1 = 4.
    header.x0.set(static_cast<uint16_t>(image.left / 8));
    header.y0.set(static_cast<uint16_t>(image.top));
    header.x1.set(static_cast<uint16_t>(image.left / 8 + image.width / 8 - 1));
    // This is inclusive too: top 0 and height 10 give y1 = 9.
    header.y1.set(static_cast<uint16_t>(image.top + image.height - 1));
    // Only ScanOrder::columns stores 0; any other scan stores 1.
    header.scanOrder = image.scan == ScanOrder::columns ? 0 : 1;
    return header;
}

// The bytes the decoder produces, in the order its sink takes them.
std::vector<uint8_t> producedBytes(const LfgImage& image) {
    // The width is a multiple of 8, so each row holds a whole number of bytes at two pixels per
    // byte.
    const size_t rowBytes = image.width / 2;
    auto packed = [&](size_t row, size_t column) {
        const uint8_t* p = &image.pixels[row * image.width + 2 * column];
        // The left pixel takes the high nibble. For example, pixels 3 and 10 pack to 0x3A.
        return static_cast<uint8_t>(p[0] << 4 | p[1]);
    };
    std::vector<uint8_t> out;
    out.reserve(rowBytes * image.height);
    if (image.scan == ScanOrder::rows) {
        for (size_t r = 0; r < image.height; ++r)
            for (size_t c = 0; c < rowBytes; ++c) out.push_back(packed(r, c));
    } else {
        // Column order emits each byte column from top to bottom before moving one byte to the
        // right.
        for (size_t c = 0; c < rowBytes; ++c)
            for (size_t r = 0; r < image.height; ++r) out.push_back(packed(r, c));
    }
    return out;
}

}  // namespace

// Interleaves the two nibbles of a packed byte. For example, 0xF0 (left pixel 15, right pixel 0)
// gives 0xAA, and 0x0F gives 0x55.
uint8_t lfgLiteralFor(uint8_t packed) {
    const unsigned left = packed >> 4, right = packed & 15;
    // Left pixel bits go to literal bits 7, 5, 3, 1; right pixel bits to 6, 4, 2, 0.
    unsigned x = 0;
    for (int k = 0; k < 4; ++k) {
        x |= (left >> k & 1) << (2 * k + 1);
        x |= (right >> k & 1) << (2 * k);
    }
    return static_cast<uint8_t>(x);
}

std::vector<uint8_t> writeLfg(const LfgImage& image, Parse parse) {
    validate(image);
    std::vector<uint8_t> file;
    appendLayout(file, headerOf(image));

    // The table is indexed by the packed byte, and all 256 entries are filled, so every packed
    // value has a literal.
    std::array<uint8_t, 256> unmap{};
    for (unsigned b = 0; b < 256; ++b) unmap[b] = lfgLiteralFor(static_cast<uint8_t>(b));
    const auto stream =
        encodeRingWindow(producedBytes(image), StreamTransforms{unmap.data(), 0}, parse);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

}  // namespace vantor::authoring
