/*
 * Moves pictures between host memory and PNG through libspng. encodePng writes a Picture as an
 * indexed PNG, with a position in oFFs and the format and scan in tEXt entries. Each reader starts
 * from decoderFor, which bounds size, chunk length and CRC handling, then reads one of: the header
 * alone, header facts, RGBA pixels checked for opacity, or packed palette indices unpacked to one
 * per pixel. readOrigin recovers the oFFs and tEXt values, and what it sees depends on how far the
 * decoder has read. Every context is released through Context when it leaves scope.
 */
#include "host/png_codec.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "host/failure.h"

namespace vantor::host {

namespace {

struct ContextFree {
    // Lets unique_ptr release a libspng context on every path, including the ones where Failure is
    // thrown.
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

void check(int error, const std::string& name, const char* doing) {
    // Turns any nonzero libspng code into a Failure reading "doing: libspng's message".
    if (error != 0) throw Failure(name, std::string(doing) + ": " + spng_strerror(error));
}

// info reads the chunks after the image data of pictures up to this size,
// as encode takes them (which holds at most as many pixels).
constexpr uint64_t kMaxDescribedPixels = uint64_t{64} << 20;

// Ancillary chunks the decoder keeps (text, profiles) may take no more than
// this; none is ever larger than the file.
constexpr size_t kMaxCachedChunkBytes = 4u << 20;

// A decoder reading `file`, refusing pictures wider or taller than `most`
// and chunks beyond the file's own size.
Context decoderFor(std::span<const uint8_t> file, const std::string& name, PngSize most) {
    Context ctx(spng_ctx_new(0));
    if (!ctx) throw Failure(name, "out of memory");
    // A bad CRC is an error in critical and ancillary chunks alike.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    check(spng_set_image_limits(ctx.get(), most.width, most.height), name, "setting up");
    // A chunk cannot be longer than the file holding it, so the file's size bounds every chunk.
    // The max with 1 keeps the limit above zero for an empty span.
    check(spng_set_chunk_limits(ctx.get(), std::max<size_t>(file.size(), 1), kMaxCachedChunkBytes),
          name, "setting up");
    check(spng_set_png_buffer(ctx.get(), file.data(), file.size()), name, "not a PNG file");
    return ctx;
}

// Rows top-down, each packed at the picture's bit depth as PNG wants them:
// the DIB's rows in the other order, without their pad.
std::vector<uint8_t> pngRows(const Picture& picture) {
    // Row length without the DIB's padding: 10 pixels at 4 bits need 5 bytes here, while stride()
    // gives 8.
    const size_t rowBytes = (size_t{picture.width} * picture.bitCount + 7) / 8;
    std::vector<uint8_t> rows;
    rows.reserve(rowBytes * picture.height);
    for (uint32_t y = 0; y < picture.height; ++y) {
        // Output row y comes from DIB row height-1-y, since DIB rows run bottom-up. Expects rows
        // to hold height × stride() bytes.
        const uint8_t* row = picture.rows.data() + (picture.height - 1 - y) * picture.stride();
        rows.insert(rows.end(), row, row + rowBytes);
    }
    return rows;
}

// PNG needs a palette entry for every index the rows use. Which byte values
// occur is gathered first, one store per byte and nothing carried from one
// byte to the next; then the highest index packed in any of them. The unused
// low bits of a row's last byte count as index 0.
size_t paletteEntriesNeeded(const Picture& picture, const std::vector<uint8_t>& rows) {
    const unsigned depth = picture.bitCount;
    const size_t rowBytes = (size_t{picture.width} * depth + 7) / 8;
    // Keeps only the bits of real pixels in the last byte, high bits first. Three pixels at 4 bits
    // fill 12 of 16 bits, so the shift is 4 and the mask 0xF0; with no padding the shift is 0 and
    // the mask 0xFF.
    const auto lastByteMask =
        static_cast<uint8_t>(0xFF << (rowBytes * 8 - size_t{picture.width} * depth));
    // There are at most 256 distinct byte values, so each is unpacked once whatever the picture's
    // size.
    std::array<bool, 256> occurs{};
    for (size_t row = 0; row < rows.size(); row += rowBytes) {
        for (size_t k = 0; k + 1 < rowBytes; ++k) occurs[rows[row + k]] = true;
        occurs[rows[row + rowBytes - 1] & lastByteMask] = true;
    }
    unsigned highest = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (!occurs[byte]) continue;
        // Depths 1, 4 and 8 each divide 8, so the fields tile the byte. At depth 4, 0xA3 yields 3
        // and 10, asking for at least 11 entries.
        for (unsigned shift = 0; shift < 8; shift += depth)
            highest = std::max(highest, byte >> shift & ((1u << depth) - 1));
    }
    return std::max(picture.palette.size(), size_t{highest} + 1);
}

// A tEXt entry pointing at `value`, which must outlive the encoding.
spng_text textEntry(const char* keyword, const std::string& value) {
    spng_text text{};
    // snprintf cuts a keyword too long for the fixed field and always terminates it.
    std::snprintf(text.keyword, sizeof text.keyword, "%s", keyword);
    text.type = SPNG_TEXT;
    text.length = value.size();
    // The field is a non-const char pointer. The entry borrows value's characters, so value must
    // stay alive while the entry is in use.
    text.text = const_cast<char*>(value.c_str());
    return text;
}

void setOrigin(spng_ctx* ctx, const PngOrigin& origin, const std::string& name) {
    if (origin.position) {
        // The third field is the unit specifier; 0 means pixels, the only unit readOrigin takes
        // back.
        spng_offs offs{origin.position->left, origin.position->top, 0};  // unit 0: pixels
        check(spng_set_offs(ctx, &offs), name, "origin");
    }
    std::vector<spng_text> texts;
    if (!origin.format.empty()) texts.push_back(textEntry(kFormatKeyword, origin.format));
    if (!origin.scan.empty()) texts.push_back(textEntry(kScanKeyword, origin.scan));
    // tEXt is set only when at least one value is non-empty, so a PNG without format or scan
    // carries no text chunks.
    if (!texts.empty()) {
        check(spng_set_text(ctx, texts.data(), static_cast<uint32_t>(texts.size())), name,
              "origin");
    }
}

// The origin chunks read so far: before the image data until it is decoded,
// all of them after. An oFFs in another unit than pixels (micrometres) is
// no position of ours.
PngOrigin readOrigin(spng_ctx* ctx) {
    PngOrigin origin;
    spng_offs offs{};
    if (spng_get_offs(ctx, &offs) == 0 && offs.unit_specifier == 0) {
        origin.position = PngOrigin::Position{offs.x, offs.y};
    }
    uint32_t count = 0;
    // The first call asks only for the count. With no text, or a failed query, only the position
    // is returned.
    if (spng_get_text(ctx, nullptr, &count) != 0 || count == 0) return origin;
    std::vector<spng_text> texts(count);
    if (spng_get_text(ctx, texts.data(), &count) != 0) return origin;
    for (const spng_text& text : texts) {
        const std::string keyword = text.keyword;
        const std::string value(text.text, text.length);
        if (keyword == kFormatKeyword) origin.format = value;
        // Other keywords are ignored, and when one repeats, the later entry wins.
        if (keyword == kScanKeyword) origin.scan = value;
    }
    return origin;
}

const char* colourTypeName(uint8_t colourType) {
    switch (colourType) {
        case SPNG_COLOR_TYPE_INDEXED:
            return "indexed";
        case SPNG_COLOR_TYPE_GRAYSCALE:
            return "greyscale";
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            return "greyscale+alpha";
        case SPNG_COLOR_TYPE_TRUECOLOR:
            return "RGB";
        default:
            // Anything not matched above, colour type 6 included, is reported as RGBA.
            return "RGBA";
    }
}

}  // namespace

std::vector<uint8_t> encodePng(const Picture& picture, int compressionLevel,
                               const PngOrigin& origin) {
    const std::string name = "PNG encoder";
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) throw Failure(name, "out of memory");
    // The file is built in a buffer libspng allocates, which is fetched after encoding.
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), name, "setting up");
    check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, compressionLevel), name,
          "setting up");

    spng_ihdr ihdr{};
    ihdr.width = picture.width;
    ihdr.height = picture.height;
    // Bit counts of 1, 4 and 8 are all valid depths for an indexed PNG.
    ihdr.bit_depth = static_cast<uint8_t>(picture.bitCount);
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    check(spng_set_ihdr(ctx.get(), &ihdr), name, "header");

    const std::vector<uint8_t> rows = pngRows(picture);
    spng_plte plte{};
    // This can exceed the picture's palette when the rows use higher indices.
    plte.n_entries = static_cast<uint32_t>(paletteEntriesNeeded(picture, rows));
    // Only the picture's own colours are filled in; entries beyond them up to n_entries stay zero
    // from plte{}, which is black.
    for (size_t i = 0; i < picture.palette.size(); ++i) {
        plte.entries[i] = {picture.palette[i][0], picture.palette[i][1], picture.palette[i][2],
                           255};
    }
    check(spng_set_plte(ctx.get(), &plte), name, "palette");
    // Header, palette and origin chunks are all set before spng_encode_image finalises the file.
    setOrigin(ctx.get(), origin, name);

    check(
        spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        name, "encoding");
    size_t size = 0;
    int error = 0;
    // The buffer is the caller's to release, hence free as the deleter. If fetching fails, error
    // is set and check throws.
    std::unique_ptr<void, decltype(&free)> png(spng_get_png_buffer(ctx.get(), &size, &error),
                                               &free);
    check(error, name, "encoding");
    const auto* bytes = static_cast<const uint8_t*>(png.get());
    return std::vector<uint8_t>(bytes, bytes + size);
}

PngSize readPngSize(std::span<const uint8_t> file, const std::string& name) {
    // Only the header is read, and pictures over kMaxPngSide on either side are refused.
    const Context ctx = decoderFor(file, name, {kMaxPngSide, kMaxPngSide});
    spng_ihdr ihdr{};
    check(spng_get_ihdr(ctx.get(), &ihdr), name, "not a PNG file");
    return {ihdr.width, ihdr.height};
}

PngFacts describePng(std::span<const uint8_t> file, const std::string& name, bool throughImage) {
    const Context ctx = decoderFor(file, name, {kMaxPngSide, kMaxPngSide});
    spng_ihdr ihdr{};
    check(spng_get_ihdr(ctx.get(), &ihdr), name, "not a PNG file");
    PngFacts facts;
    facts.width = ihdr.width;
    facts.height = ihdr.height;
    facts.colourType = colourTypeName(ihdr.color_type);
    facts.bitDepth = ihdr.bit_depth;
    spng_plte plte{};
    if (spng_get_plte(ctx.get(), &plte) == 0) facts.paletteEntries = plte.n_entries;
    size_t size = 0;
    // Decoding only moves the reader past the image data so that chunks after it reach readOrigin;
    // the pixels are dropped. Above 64 Mi pixels, or when the size query fails, origin holds only
    // the chunks before the image data.
    if (throughImage && uint64_t{ihdr.width} * ihdr.height <= kMaxDescribedPixels &&
        spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size) == 0) {
        std::vector<uint8_t> pixels(size);
        check(spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG, 0), name,
              "reading the picture");
    }
    facts.origin = readOrigin(ctx.get());
    return facts;
}

OpaqueImage decodeOpaquePng(std::span<const uint8_t> file, const std::string& name, PngSize most) {
    const Context ctx = decoderFor(file, name, most);
    spng_ihdr ihdr{};
    check(spng_get_ihdr(ctx.get(), &ihdr), name, "not a PNG file");
    size_t size = 0;
    check(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size), name, "reading the picture");
    std::vector<uint8_t> rgba(size);
    // SPNG_DECODE_TRNS turns a tRNS chunk into alpha, so palette or colour-key transparency shows
    // up as alpha below 255 and is refused below.
    check(spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS),
          name, "reading the picture");

    OpaqueImage image;
    image.width = ihdr.width;
    image.height = ihdr.height;
    image.pixels.reserve(size_t{ihdr.width} * ihdr.height);
    for (size_t at = 0; at + 3 < rgba.size(); at += 4) {
        if (rgba[at + 3] != 255) {
            const size_t pixel = at / 4;
            // Pixel 205 of a 100-wide picture, for example, reads "5,2".
            throw Failure(name, "pixel " + std::to_string(pixel % ihdr.width) + "," +
                                    std::to_string(pixel / ihdr.width) + " is not opaque (alpha " +
                                    std::to_string(rgba[at + 3]) +
                                    "); pictures have no transparency");
        }
        image.pixels.push_back(Rgb{rgba[at], rgba[at + 1], rgba[at + 2]});
    }
    // After the full decode, chunks on both sides of the image data are seen.
    image.origin = readOrigin(ctx.get());
    return image;
}

IndexedImage decodeIndexedPng(std::span<const uint8_t> file, const std::string& name,
                              PngSize most) {
    const Context ctx = decoderFor(file, name, most);
    spng_ihdr ihdr{};
    const int headerError = spng_get_ihdr(ctx.get(), &ihdr);
    // Exceeding the limits set in decoderFor gets its own message naming them; any other header
    // error reads as not a PNG file.
    if (headerError == SPNG_EUSER_WIDTH || headerError == SPNG_EUSER_HEIGHT) {
        throw Failure(name, "larger than " + std::to_string(most.width) + " x " +
                                std::to_string(most.height) + " pixels, the most taken here");
    }
    check(headerError, name, "not a PNG file");
    // Only palette PNGs are taken here; greyscale and direct-colour files are refused with a hint.
    if (ihdr.color_type != SPNG_COLOR_TYPE_INDEXED) {
        throw Failure(name,
                      "not an indexed (palette) PNG; convert it to at most 256 colours "
                      "first, or give --like ORIGINAL to map its colours to that picture's");
    }
    spng_plte plte{};
    check(spng_get_plte(ctx.get(), &plte), name, "reading the palette");

    size_t size = 0;
    check(spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size), name, "reading the picture");
    std::vector<uint8_t> packed(size);
    check(spng_decode_image(ctx.get(), packed.data(), packed.size(), SPNG_FMT_PNG, 0), name,
          "reading the picture");

    IndexedImage image;
    image.width = ihdr.width;
    image.height = ihdr.height;
    for (uint32_t i = 0; i < plte.n_entries; ++i) {
        image.palette.push_back(
            Rgb{plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue});
    }
    const unsigned depth = ihdr.bit_depth;
    // SPNG_FMT_PNG gives the packed rows top-down, rowBytes each, with no filter bytes.
    const size_t rowBytes = (size_t{ihdr.width} * depth + 7) / 8;
    image.indices.reserve(size_t{ihdr.width} * ihdr.height);
    for (uint32_t y = 0; y < ihdr.height; ++y) {
        const uint8_t* row = packed.data() + y * rowBytes;
        for (uint32_t x = 0; x < ihdr.width; ++x) {
            // Pixels are packed high bits first. At depth 4, pixel 0 is the high nibble (shift 4)
            // and pixel 1 the low one (shift 0); at depth 1, pixel 3 sits at shift 4.
            const size_t bit = size_t{x} * depth;
            image.indices.push_back(
                static_cast<uint8_t>(row[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1)));
        }
    }
    image.origin = readOrigin(ctx.get());
    return image;
}

}  // namespace vantor::host
