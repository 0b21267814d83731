// The PNG writer's palette: it must list every index the pixels use, also
// when the picture's own palette is shorter, and the unused bits at the end
// of a row must not count as pixels.
#include <gtest/gtest.h>

#include "host/failure.h"
#include "host/png_codec.h"

namespace vantor::host {
namespace {

// A picture of the given bottom-up DIB rows (stride included).
Picture makePicture(uint32_t width, uint32_t height, unsigned bitCount, size_t paletteSize,
                    std::vector<uint8_t> rows) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bitCount = bitCount;
    for (size_t i = 0; i < paletteSize; ++i) {
        picture.palette.push_back(Rgb{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
    }
    picture.rows = std::move(rows);
    return picture;
}

TEST(PngCodec, PaletteReachesTheHighestIndexUsed) {
    struct Case {
        const char* name;
        Picture picture;
        size_t paletteEntries;
        std::vector<uint8_t> indices;  // rows from the top
    };
    const Case cases[] = {
        {"8 bits, index beyond a 3-colour palette",
         makePicture(2, 2, 8, 3, {7, 0, 0, 0, 200, 1, 0, 0}),
         201,
         {200, 1, 7, 0}},
        {"8 bits, every index within the palette",
         makePicture(1, 1, 8, 16, {15, 0, 0, 0}),
         16,
         {15}},
        {"4 bits, odd width: the last byte's low half is no pixel",
         makePicture(3, 1, 4, 2, {0x19, 0x5F, 0, 0}),
         10,
         {1, 9, 5}},
        {"4 bits, no palette at all", makePicture(2, 1, 4, 0, {0x30, 0, 0, 0}), 4, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IndexedImage png = decodeIndexedPng(encodePng(c.picture, 6), "test");
        EXPECT_EQ(png.palette.size(), c.paletteEntries);
        EXPECT_EQ(png.indices, c.indices);
        for (size_t i = 0; i < c.picture.palette.size(); ++i) {
            EXPECT_EQ(png.palette[i], c.picture.palette[i]);
        }
    }
}

// The size comes from the header alone, and the decoder takes no picture
// wider or taller than it is told: the host checks the size it read before
// anything is allocated, and the PNG library holds to the same bound.
TEST(PngCodec, SizeIsReadFromTheHeaderAndBoundsTheDecoding) {
    const std::vector<uint8_t> png =
        encodePng(makePicture(4, 2, 8, 2, {0, 1, 0, 1, 1, 0, 1, 0}), 6);
    const PngSize size = readPngSize(png, "test");
    EXPECT_EQ(size.width, 4u);
    EXPECT_EQ(size.height, 2u);
    EXPECT_EQ(decodeIndexedPng(png, "test", size).indices.size(), 8u);
    for (const PngSize most : {PngSize{3, 2}, PngSize{4, 1}}) {
        try {
            decodeIndexedPng(png, "test", most);
            ADD_FAILURE() << "decoded beyond " << most.width << " x " << most.height;
        } catch (const Failure& refused) {
            EXPECT_EQ(std::string(refused.what()),
                      "test: larger than " + std::to_string(most.width) + " x " +
                          std::to_string(most.height) + " pixels, the most taken here");
        }
    }
}

// Each part of an origin is written and read on its own, as paint programs
// keep or drop each chunk on its own; the header alone gives them too.
TEST(PngCodec, OriginPartsAreWrittenAndReadBack) {
    const Picture picture = makePicture(2, 1, 8, 2, {0, 1, 0, 0});
    const PngOrigin cases[] = {
        {},
        {PngOrigin::Position{96, 40}, "LFG", "columns"},
        {PngOrigin::Position{-3, 7}, "", ""},
        {std::nullopt, "LF2", ""},
        {std::nullopt, "", "rows"},
    };
    for (const PngOrigin& origin : cases) {
        SCOPED_TRACE(origin.format + "/" + origin.scan);
        const std::vector<uint8_t> png = encodePng(picture, 6, origin);
        for (const PngOrigin& read :
             {describePng(png, "test").origin, decodeIndexedPng(png, "test").origin}) {
            EXPECT_EQ(read.position.has_value(), origin.position.has_value());
            if (read.position && origin.position) {
                EXPECT_EQ(read.position->left, origin.position->left);
                EXPECT_EQ(read.position->top, origin.position->top);
            }
            EXPECT_EQ(read.format, origin.format);
            EXPECT_EQ(read.scan, origin.scan);
            EXPECT_EQ(read.empty(), origin.empty());
        }
    }
}

}  // namespace
}  // namespace vantor::host
