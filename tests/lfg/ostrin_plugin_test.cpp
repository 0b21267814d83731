// ostrin driven through its exports, as a host drives it: the picture filter
// suite for LFG (tests/frame/picture_filter_suite.h), and what only LFG does.
#include <gtest/gtest.h>

#include <random>

#include "authoring/lfg_writer.h"
#include "tests/frame/picture_filter_suite.h"
#include "vantor/version.h"

namespace vantor {
namespace {

using authoring::LfgImage;
using authoring::ScanOrder;
using test::FilterPicture;
using test::PictureFilterExports;
using test::PictureShape;

// Palette channels take 0 to 15 each, left is a multiple of 8 from 0 to 792 and top runs from 0 to
// 999, while the size and scan order come from the shape.
LfgImage randomImage(std::mt19937& random, const PictureShape& shape) {
    LfgImage image;
    for (auto& c : image.palette) {
        c = {static_cast<uint8_t>(random() % 16), static_cast<uint8_t>(random() % 16),
             static_cast<uint8_t>(random() % 16)};
    }
    image.left = 8 * (random() % 100);
    image.top = random() % 1000;
    image.width = shape.width;
    image.height = shape.height;
    image.scan = shape.scan;
    image.pixels.resize(size_t{shape.width} * shape.height);
    // Flat runs with some noise: references of many lengths and literals.
    uint8_t colour = 0;
    // The run colour changes on about one pixel in eight. A pixel takes a fresh random value on
    // about one in sixteen, or always when the shape asks for noise, since || binds before ?:.
    for (auto& p : image.pixels) {
        if (random() % 8 == 0) colour = random() % 16;
        p = random() % 16 == 0 || shape.noise ? static_cast<uint8_t>(random() % 16) : colour;
    }
    return image;
}

// Pairs the encoded file with the DIB the writer expects from it, placed at the image's left and
// top.
FilterPicture filterPicture(const LfgImage& image) {
    return {authoring::writeLfg(image), authoring::referenceDib(image),
            static_cast<int32_t>(image.left), static_cast<int32_t>(image.top), 48};
}

// Header fields: x0, y0 at 32 and 34; x1, y1 (inclusive) at 36 and 38.
const test::PictureFilterFormat kLfg = {
    "ostrin",
    {"00IN", "LFG to DIB filter ver" VANTOR_PLUGIN_VERSION " [Vantor]", "*.LFG", "LFG"},
    {{"LEAFCODE", VANTOR_SUPPORTED},
     {"LEAFCODX", VANTOR_NOT_SUPPORTED},
     {"LEAF256", VANTOR_NOT_SUPPORTED}},
    "LEAFCODE",
    {'L', 'E', 'A', 'F'},
    4,
    44,
    [](uint32_t width, uint32_t height) { return (8 * size_t{width} + 3) * height / 2; },
    [](std::mt19937& random, const PictureShape& shape) {
        // Each shape the suite asks for gets a fresh random image, encoded and paired with its
        // reference DIB.
        return filterPicture(randomImage(random, shape));
    },
    {{8, 1, ScanOrder::rows},
     {8, 2, ScanOrder::rows},
     {16, 3, ScanOrder::rows},
     {64, 47, ScanOrder::rows},
     {640, 400, ScanOrder::rows},
     {8, 1, ScanOrder::columns},
     {8, 2, ScanOrder::columns},
     {16, 3, ScanOrder::columns},
     {64, 47, ScanOrder::columns},
     {640, 400, ScanOrder::columns}},
    {64, 64, ScanOrder::columns},
    {640, 1000, ScanOrder::rows, true},
    {
        {"width 0",
         [](std::vector<uint8_t>& file) {
             // With x0 = 1 and x1 = 0, both inclusive, the width is 0 - 1 + 1 = 0.
             test::setLe16(file, 32, 1);
             test::setLe16(file, 36, 0);
         }},
        {"negative height",
         [](std::vector<uint8_t>& file) {
             // With y1 = 7 below y0 = 9, the height is 7 - 9 + 1 = -1.
             test::setLe16(file, 34, 9);
             test::setLe16(file, 38, 7);
         }},
        {"pixel block beyond 31 bits",
         [](std::vector<uint8_t>& file) {
             // From 0 to 0xFFFF inclusive on both axes gives 65536 by 65536 pixels, the most the
             // 16-bit fields can state.
             test::setLe16(file, 32, 0);
             test::setLe16(file, 34, 0);
             test::setLe16(file, 36, 0xFFFF);
             test::setLe16(file, 38, 0xFFFF);
         }},
    },
};

// Runs every test of the shared export suite with LFG's format description, naming each instance
// by its plugin.
INSTANTIATE_TEST_SUITE_P(Lfg, PictureFilterExports, testing::Values(kLfg), test::pluginNameOf);

class Ostrin : public test::PictureFilterTest {
protected:
    Ostrin() : PictureFilterTest("ostrin") {}
};

// With file input, len is where the header starts in the file.
TEST_F(Ostrin, SummaryReadsTheHeaderWhereLenSaysInAFile) {
    // The picture sits behind 512 bytes of 0xCC, so the header is found only if the summary starts
    // reading at offset 512.
    std::mt19937 random(1);
    const FilterPicture picture = filterPicture(randomImage(random, {32, 100}));
    std::vector<uint8_t> embedded(512, 0xCC);
    embedded.insert(embedded.end(), picture.file.begin(), picture.file.end());
    const std::string path = dir.write("embedded.bin", embedded);

    PictureInfoRecord record{};
    ASSERT_EQ(summarise(path.c_str(), 512, VANTOR_INPUT_FILE, record), test::kAccepted);
    test::expectSummaryOf(record, picture, 4);

    // The file ends right behind the header's 44 bytes, or inside them.
    const std::vector<uint8_t> endsBehindHeader(embedded.begin(), embedded.begin() + 512 + 44);
    // This file is 512 + 44 = 556 bytes long, so the header fits exactly when read from 512.
    const std::string endPath = dir.write("ends-behind-the-header.bin", endsBehindHeader);
    EXPECT_EQ(summarise(endPath.c_str(), 512, VANTOR_INPUT_FILE, record), test::kAccepted);
    // From 513 the 44-byte header would need byte 556, one past the end of the file.
    EXPECT_EQ(summarise(endPath.c_str(), 513, VANTOR_INPUT_FILE, record),
              test::refused(Status::shortInput));
    EXPECT_EQ(summarise(path.c_str(), -1, VANTOR_INPUT_FILE, record),
              test::refused(Status::badArgument))
        << "negative offset";
}

TEST_F(Ostrin, DecodesTheTallestColumnOrderPicture) {
    std::mt19937 random(4);
    LfgImage image = randomImage(random, {16, 65536, ScanOrder::columns});
    // y1 is stored inclusive in a 16-bit field, so a picture 65536 rows tall fits only when it
    // starts at row 0.
    image.top = 0;
    const auto picture = decodeMemory(authoring::writeLfg(image));
    test::expectPictureOf(picture, authoring::referenceDib(image));
    // This is the same size rule as the format description: (8 × 16 + 3) × 65536 / 2 = 4,292,608
    // bytes.
    EXPECT_EQ(picture.pixels.size(), (8 * size_t{16} + 3) * 65536 / 2);
}

}  // namespace
}  // namespace vantor
