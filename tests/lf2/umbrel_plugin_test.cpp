// umbrel driven through its exports, as a host drives it: the picture filter
// suite for LF2 (tests/frame/picture_filter_suite.h), and what only LF2 does.
#include <gtest/gtest.h>

#include <random>

#include "authoring/lf2_writer.h"
#include "tests/frame/picture_filter_suite.h"
#include "vantor/version.h"

namespace vantor {
namespace {

using authoring::Lf2Image;
using test::FilterPicture;
using test::PictureFilterExports;
using test::PictureShape;

Lf2Image randomImage(std::mt19937& random, const PictureShape& shape) {
    Lf2Image image;
    image.palette.resize(1 + random() % 256);
    for (auto& c : image.palette) {
        c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
             static_cast<uint8_t>(random())};
    }
    image.left = random() % 1000;
    image.top = random() % 1000;
    image.width = shape.width;
    image.height = shape.height;
    image.pixels.resize(size_t{shape.width} * shape.height);
    // Flat runs with some noise: references of many lengths and literals.
    uint8_t colour = 0;
    for (auto& p : image.pixels) {
        if (random() % 8 == 0) colour = static_cast<uint8_t>(random());
        p = random() % 16 == 0 || shape.noise ? static_cast<uint8_t>(random()) : colour;
    }
    return image;
}

FilterPicture filterPicture(const Lf2Image& image) {
    return {authoring::writeLf2(image), authoring::referenceDib(image),
            static_cast<int32_t>(image.left), static_cast<int32_t>(image.top),
            24 + 3 * image.palette.size()};
}

// Header fields: width and height at 12 and 14.
const test::PictureFilterFormat kLf2 = {
    "umbrel",
    {"00IN", "LF2 to DIB filter ver" VANTOR_PLUGIN_VERSION " [Vantor]", "*.lf2", "LF2"},
    {{"LEAF256", VANTOR_SUPPORTED},
     {"LEAF25X", VANTOR_SUPPORTED},
     {"LEAF2X6", VANTOR_NOT_SUPPORTED},
     {"LEAFCODE", VANTOR_NOT_SUPPORTED}},
    "LEAF256",
    {'L', 'E', 'A', 'F', '2'},
    8,
    24,
    [](uint32_t width, uint32_t height) { return (size_t{width} + 3) * height; },
    [](std::mt19937& random, const PictureShape& shape) {
        return filterPicture(randomImage(random, shape));
    },
    {{1, 1},
     {2, 3},
     {3, 2},
     {4, 5},
     {5, 4},
     {7, 9},
     {8, 8},
     {10, 3},
     {33, 17},
     {64, 47},
     {641, 400}},
    {30, 30},
    {640, 600, authoring::ScanOrder::rows, true},
    {
        {"width 0", [](std::vector<uint8_t>& file) { test::setLe16(file, 12, 0); }},
        {"height 0", [](std::vector<uint8_t>& file) { test::setLe16(file, 14, 0); }},
        {"pixel block beyond 32 bits",
         [](std::vector<uint8_t>& file) {
             test::setLe16(file, 12, 0xFFFF);
             test::setLe16(file, 14, 0xFFFF);
         }},
    },
};

INSTANTIATE_TEST_SUITE_P(Lf2, PictureFilterExports, testing::Values(kLf2), test::pluginNameOf);

class Umbrel : public test::PictureFilterTest {
protected:
    Umbrel() : PictureFilterTest("umbrel") {}
};

// The position says nothing of the size: a left edge beyond the width would
// make right − left readings go negative. With file input the header is
// always at the start of the file, whatever len says.
TEST_F(Umbrel, SummaryReportsTheSizeGetPictureDecodes) {
    std::mt19937 random(1);
    Lf2Image image = randomImage(random, {33, 20});
    image.left = 100;
    image.top = 50;
    const FilterPicture picture = filterPicture(image);
    const std::string path = dir.write("p.lf2", picture.file);

    PictureInfoRecord record{};
    ASSERT_EQ(summarise(path.c_str(), 512, VANTOR_INPUT_FILE, record), test::kAccepted);
    test::expectSummaryOf(record, picture, 8);
    test::expectPictureOf(decodeMemory(picture.file), picture.dib);
}

}  // namespace
}  // namespace vantor
