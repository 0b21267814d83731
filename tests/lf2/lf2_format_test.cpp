/*
 * Tests the LF2 reader: header recognition and field offsets, the geometry checks that size the
 * row-padded pixel block, PaddedRowSink filling that block, and decodePicture. decodePicture
 * produces an info block holding a 40-byte BITMAPINFOHEADER and palette quads, plus a pixel block.
 * lf2File lays out files field by field, so any field can be set out of range. complementedStream
 * produces the stored stream with the authoring ring-window encoder and its 0xFF transform.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "authoring/ring_window_encoder.h"
#include "frame/dib_layout.h"
#include "lf2/lf2_decoder.h"
#include "lf2/lf2_header.h"

namespace vantor::lf2 {
namespace {

// Defaults describe an 8×1 picture with no palette, so a stream of eight pixels decodes.
struct Fields {
    uint16_t width = 8;
    uint16_t height = 1;
    uint16_t colorCount = 0;
    uint16_t left = 0;
    uint16_t top = 0;
};

// An LF2 file made field by field: header, raw palette bytes (which need not
// match the count) and the stream as stored.
std::vector<uint8_t> lf2File(const Fields& f, const std::vector<uint8_t>& palette,
                             const std::vector<uint8_t>& storedStream) {
    // Magic in bytes 0..7, then left, top, width and height as little-endian 16-bit values at 8,
    // 10, 12 and 14.
    std::vector<uint8_t> file = {'L', 'E', 'A', 'F', '2', '5', '6', 0};
    for (uint16_t v : {f.left, f.top, f.width, f.height}) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    }
    // Bytes 16..21 are filler, the colour count is at 22..23, and the palette starts at 24.
    file.insert(file.end(), 6, 0xA5);  // not interpreted
    file.push_back(static_cast<uint8_t>(f.colorCount));
    file.push_back(static_cast<uint8_t>(f.colorCount >> 8));
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), storedStream.begin(), storedStream.end());
    return file;
}

std::vector<uint8_t> complementedStream(const std::vector<uint8_t>& produced) {
    return authoring::encodeRingWindow(produced, authoring::StreamTransforms{nullptr, 0xFF});
}

// p[3] is widened to uint32_t before the 24-bit shift, so its top bit never lands in the sign of
// an int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

TEST(Lf2Header, RecognitionComparesTheFirstSixMagicBytes) {
    struct Case {
        const char* head;
        size_t size;
        bool accepted;
    };
    // Only the first six bytes are compared, so "LEAF25X" passes. "LEAF25" with a size of 5 fails
    // because six bytes are not available.
    const Case cases[] = {
        {"LEAF256", 8, true},  {"LEAF25X and more", 16, true},
        {"LEAF25", 6, true},   {"LEAF25", 5, false},  // a file of five bytes
        {"LEAF2X6", 8, false}, {"LEAF356", 8, false},
        {"leaf256", 8, false}, {"LEAFCODE", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.head);
        EXPECT_EQ(isLf2Head(Head{bytes, c.size}), c.accepted);
    }
}

TEST(Lf2Header, FieldsAtTheirOffsets) {
    const auto file = lf2File(
        {.width = 0x1234, .height = 0x0567, .colorCount = 0x0102, .left = 0xABCD, .top = 0x0809},
        {}, {});
    const Header h = parseHeader(file.data());
    EXPECT_EQ(h.left, 0xABCDu);
    EXPECT_EQ(h.top, 0x0809u);
    EXPECT_EQ(h.width, 0x1234u);
    EXPECT_EQ(h.height, 0x0567u);
    EXPECT_EQ(h.colorCount, 0x0102u);
    // The stream sits behind every palette entry the count names: 24 + 3 × 258.
    EXPECT_EQ(streamOffset(h), 24u + 3u * 0x0102u);
    // The info header's count is capped at 256, even though the file names 258.
    EXPECT_EQ(colorsUsed(h), 256u);
}

TEST(Lf2Header, GeometryStrideAndBlockSize) {
    struct Case {
        uint32_t width, height;
        Status status;
        uint32_t stride, blockSize;
    };
    // The stride rounds the width up to a multiple of four. The block size is (W + 3) × H: for
    // 10×2, 13 × 2 = 26. For 65535×65534 it is 65538 × 65534 = 2³² − 4, while 65535×65535 would
    // exceed 2³² − 1.
    const Case cases[] = {
        {10, 2, Status::ok, 12, 26},  // pad 2
        {8, 3, Status::ok, 8, 33},    // no pad, yet the block keeps 3 spare bytes a row
        {7, 1, Status::ok, 8, 10},    // pad 1
        {1, 1, Status::ok, 4, 4},
        {0, 5, Status::badGeometry, 0, 0},  // would never complete
        {5, 0, Status::badGeometry, 0, 0},
        {65535, 65535, Status::badGeometry, 0, 0},  // (W + 3) × H beyond 32 bits
        {65535, 65534, Status::ok, 65536, 4294967292u},
        {65534, 65535, Status::ok, 65536, 4294967295u},  // the largest block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Header h{0, 0, c.width, c.height, 0};
        ASSERT_EQ(checkGeometry(h), c.status);
        if (c.status != Status::ok) continue;
        EXPECT_EQ(rowStride(c.width), c.stride);
        EXPECT_EQ(pixelBlockSize(h), c.blockSize);
    }
}

// The sink writes bytes along each row at the stride (for 3×2, row 1 starts at 4). put returns
// true only for the last pixel. Bytes it never reaches keep their 0xEE fill.
TEST(Lf2Sink, FillsRowsForwardAndLeavesThePadBytes) {
    struct Case {
        uint32_t width, height;
        std::vector<size_t> offsets;
    };
    const Case cases[] = {
        {3, 2, {0, 1, 2, 4, 5, 6}},
        {7, 1, {0, 1, 2, 3, 4, 5, 6}},
        {8, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {10, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint8_t> block(pixelBlockSize(Header{0, 0, c.width, c.height, 0}), 0xEE);
        PaddedRowSink sink(block.data(), c.width, c.height);
        for (size_t k = 0; k < c.offsets.size(); ++k) {
            const bool complete = sink.put(static_cast<uint8_t>(k));
            EXPECT_EQ(complete, k + 1 == c.offsets.size()) << "after byte " << k;
        }
        std::vector<uint8_t> expected(block.size(), 0xEE);
        for (size_t k = 0; k < c.offsets.size(); ++k) expected[c.offsets[k]] = uint8_t(k);
        EXPECT_EQ(block, expected);
    }
}

struct Decoded {
    Status status;
    MovableBlock info;
    MovableBlock pixels;
};

// Always decodes on the fast path.
void decode(const std::vector<uint8_t>& file, Decoded& out) {
    out.status = decodePicture(file.data(), file.size(), DecoderPath::fast, out.info, out.pixels);
}

std::vector<uint8_t> firstBytes(const MovableBlock& block, size_t count) {
    return std::vector<uint8_t>(block.bytes(), block.bytes() + count);
}

TEST(Lf2Decode, EveryStreamByteIsComplemented) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stored;
        std::vector<uint8_t> pixels;
    };
    // In "zeros", all stored bytes complement to 0xFF: one all-literal flag and eight literals. In
    // "ones", a 0x00 flag is followed by three two-byte references.
    const Case cases[] = {
        // Flags 0xFF and literals 0xFF.
        {"zeros", std::vector<uint8_t>(9, 0x00), std::vector<uint8_t>(8, 0xFF)},
        // Flag 0x00 and references of value 0: the cleared window.
        {"ones", std::vector<uint8_t>(7, 0xFF), std::vector<uint8_t>(8, 0x00)},
        // Flag 0x80, literal 0x12, then references 0xFEE0 and 0xFEE1 (position
        // 0xFEE, lengths 3 and 4): the literal repeated, as both reference
        // bytes are complemented too.
        {"literal and references",
         {0x7F, 0xED, 0x1F, 0x01, 0x1E, 0x01},
         std::vector<uint8_t>(8, 0x12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d;
        decode(lf2File({}, {}, c.stored), d);
        ASSERT_EQ(d.status, Status::ok);
        EXPECT_EQ(firstBytes(d.pixels, 8), c.pixels);
    }
}

// Counts above 256 still shift the stream behind their full palette, for 65535 entries by 196605
// bytes, while the info block takes only the first 256.
TEST(Lf2Decode, InfoBlockTakesAtMost256PaletteEntriesAndFindsTheStreamBehindAll) {
    const std::vector<uint8_t> produced = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (uint16_t count : {0, 1, 256, 300, 65535}) {
        SCOPED_TRACE(testing::Message() << count << " colours");
        std::vector<uint8_t> palette(3 * size_t{count});
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7 + 1);
        Decoded d;
        decode(lf2File({.width = 5, .height = 2, .colorCount = count}, palette,
                       complementedStream(produced)),
               d);
        ASSERT_EQ(d.status, Status::ok);

        const uint8_t* info = d.info.bytes();
        const uint32_t used = count < 256 ? count : 256;
        // The BITMAPINFOHEADER fields: size 40, width, height, planes 1 at 12, bit count 8 at 14,
        // and colours used at 32.
        EXPECT_EQ(le32(info), 40u);
        EXPECT_EQ(le32(info + 4), 5u);
        EXPECT_EQ(le32(info + 8), 2u);
        EXPECT_EQ(info[12], 1);
        EXPECT_EQ(info[14], 8);
        EXPECT_EQ(le32(info + 32), used);
        // Quads past the used entries must be zero.
        std::vector<uint8_t> quads(lf2::kInfoBlockBytes - sizeof(BitmapInfoHeader), 0);
        for (uint32_t i = 0; i < used; ++i) {
            std::memcpy(&quads[4 * i], &palette[3 * i], 3);  // blue, green, red, then 0
        }
        EXPECT_EQ(std::vector<uint8_t>(info + sizeof(BitmapInfoHeader), info + kInfoBlockBytes),
                  quads);
        // Rows of 5 pixels with a stride of 8: the stream starts behind the palette.
        const uint8_t* pixels = d.pixels.bytes();
        // Row 1 starts at offset 8, the stride of a 5-pixel row.
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
        EXPECT_EQ(std::vector<uint8_t>(pixels + 8, pixels + 13),
                  (std::vector<uint8_t>{6, 7, 8, 9, 10}));
    }
}

TEST(Lf2Decode, PaletteBytesBecomeRgbQuadsInTheSameOrder) {
    Decoded d;
    // Nine zero stream bytes give eight 0xFF literals. The palette bytes 10, 20, 30 become one
    // quad in file order, followed by a zero quad.
    decode(lf2File({.colorCount = 1}, {10, 20, 30}, std::vector<uint8_t>(9, 0)), d);
    ASSERT_EQ(d.status, Status::ok);
    EXPECT_EQ(std::vector<uint8_t>(d.info.bytes() + 40, d.info.bytes() + 48),
              (std::vector<uint8_t>{10, 20, 30, 0, 0, 0, 0, 0}));
}

TEST(Lf2Decode, RefusesWhatItCannotDecode) {
    const auto stream = complementedStream(std::vector<uint8_t>(8, 0x42));
    // Dropping the last byte leaves the stream short of its eight pixels.
    const auto cutStream = std::vector<uint8_t>(stream.begin(), stream.end() - 1);
    // An empty palette and stream leave the 24-byte header, so popping one byte gives 23.
    auto shortHeader = lf2File({}, {}, {});
    shortHeader.pop_back();
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        Status status;
    };
    // The geometry cases carry a complete stream, so only the width and height are wrong. "palette
    // past the end" needs 6 palette bytes but has 5.
    const Case cases[] = {
        {"header of 23 bytes", shortHeader, Status::shortInput},
        {"palette past the end", lf2File({.colorCount = 2}, {1, 2, 3, 4, 5}, {}),
         Status::shortInput},
        {"no stream", lf2File({}, {}, {}), Status::truncatedStream},
        {"stream one byte short", lf2File({}, {}, cutStream), Status::truncatedStream},
        {"width 0", lf2File({.width = 0}, {}, stream), Status::badGeometry},
        {"height 0", lf2File({.height = 0}, {}, stream), Status::badGeometry},
        {"block beyond 32 bits", lf2File({.width = 65535, .height = 65535}, {}, stream),
         Status::badGeometry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d;
        decode(c.file, d);
        EXPECT_EQ(d.status, c.status);
    }
}

}  // namespace
}  // namespace vantor::lf2
