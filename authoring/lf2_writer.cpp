/*
 * Serializes an Lf2Image into an LF2 file. validate refuses bad input with invalid_argument. After
 * that, the header, the palette entries and the ring-window stream of the pixels are appended in
 * that order. The stream encodes the rows from the bottom up, as the decoder produces them, and
 * kStreamXor is passed as its transform.
 */
#include "authoring/lf2_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "authoring/append_layout.h"
#include "authoring/format_checks.h"
#include "authoring/ring_window_encoder.h"
#include "lf2/lf2_header.h"

namespace vantor::authoring {

namespace {

constexpr uint8_t kStreamXor = 0xFF;

void require(bool ok, const std::string& what) {
    if (!ok) throw std::invalid_argument("LF2: " + what);
}

void validate(const Lf2Image& image) {
    // An empty palette passes; only more than lf2::kMaxColors entries is refused.
    require(image.palette.size() <= lf2::kMaxColors, "more than 256 palette colours");
    if (const auto problem = lf2GeometryProblem(image.left, image.top, image.width, image.height))
        throw std::invalid_argument(*problem);
    // size_t{width} widens before the multiply, and the geometry has already been checked, so this
    // is the exact count expected.
    require(image.pixels.size() == size_t{image.width} * image.height,
            "pixel count does not match width × height");
}

lf2::HeaderLayout headerOf(const Lf2Image& image) {
    lf2::HeaderLayout header{};
    std::ranges::copy(lf2::kFullMagic, header.magic);
    // headerOf is reached only after validate in writeLf2, which bounds each field before these
    // casts to uint16_t.
    header.left.set(static_cast<uint16_t>(image.left));
    header.top.set(static_cast<uint16_t>(image.top));
    header.width.set(static_cast<uint16_t>(image.width));
    header.height.set(static_cast<uint16_t>(image.height));
    header.colorCount.set(static_cast<uint16_t>(image.palette.size()));
    return header;
}

// The bytes the decoder produces: each row's pixels without its pad bytes,
// from the bottom row up.
std::vector<uint8_t> producedBytes(const Lf2Image& image) {
    std::vector<uint8_t> out;
    out.reserve(image.pixels.size());
    // The test row-- > 0 counts down without wrapping below zero. For example, height 3 visits
    // rows 2, 1 and 0.
    for (size_t row = image.height; row-- > 0;) {
        const auto first = image.pixels.begin() + static_cast<ptrdiff_t>(row * image.width);
        out.insert(out.end(), first, first + image.width);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> writeLf2(const Lf2Image& image, Parse parse) {
    validate(image);
    std::vector<uint8_t> file;
    appendLayout(file, headerOf(image));
    for (const Rgb8& c : image.palette) {
        // Each entry is stored blue, green, red, the reverse of Rgb8's field order.
        appendLayout(file, lf2::PaletteEntry{c.blue, c.green, c.red});
    }

    // The bytes must be in the decoder's order; producing them top row first would decode the
    // picture upside down.
    const auto stream =
        encodeRingWindow(producedBytes(image), StreamTransforms{nullptr, kStreamXor}, parse);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

}  // namespace vantor::authoring
