// What every picture filter does alike, through its exports as a host calls
// them: the suite runs once for each filter, described by a
// PictureFilterFormat. picture_filter_suite.cpp holds its tests; each filter's
// own test file holds its description, the instantiation, and the tests of
// what only that format does.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "authoring/lfg_writer.h"
#include "authoring/reference_dib.h"
#include "tests/support/picture_call.h"

namespace vantor::test {

// A picture file written by the authoring library, with what the filter
// should make of it.
struct FilterPicture {
    std::vector<uint8_t> file;
    authoring::ReferenceDib dib;
    int32_t left;
    int32_t top;
    size_t streamStart;  // where the compressed pixels begin
};

struct PictureShape {
    uint32_t width;
    uint32_t height;
    authoring::ScanOrder scan = authoring::ScanOrder::rows;  // LF2 stores rows only
    bool noise = false;  // every pixel random, so that the stream barely compresses
};

struct HeadCase {
    const char* head;  // the first bytes of a head buffer, zero behind them
    int recognised;    // IsSupported's answer
};

struct HeaderDamage {
    const char* what;
    void (*damage)(std::vector<uint8_t>& file);
};

struct PictureFilterFormat {
    const char* plugin;
    std::array<const char*, 4> strings;  // GetPluginInfo 0 to 3
    std::vector<HeadCase> heads;
    const char* fileStart;              // how a picture of the format starts
    std::vector<uint8_t> tooShortHead;  // a file that ends before recognition could tell
    int16_t colorDepth;
    size_t summaryBytes;  // the header bytes GetPictureInfo reads
    // The pixel block's size, which the format has always made larger than
    // the rows need.
    size_t (*pixelBlockBytes)(uint32_t width, uint32_t height);
    // A picture of the shape at a position of its own, flat runs with some
    // noise (references of many lengths and literals) unless shape.noise.
    FilterPicture (*picture)(std::mt19937& random, const PictureShape& shape);
    std::vector<PictureShape> roundTripShapes;
    PictureShape smallShape;      // for the tests that need one small picture
    PictureShape beyondOldLimit;  // a noise picture whose file passes 300 KB
    // Header changes that leave a picture no filter can decode.
    std::vector<HeaderDamage> badGeometry;
};

class PictureFilterExports : public testing::WithParamInterface<PictureFilterFormat>,
                             public PictureFilterTest {
protected:
    PictureFilterExports() : PictureFilterTest(GetParam().plugin) {}

    const PictureFilterFormat& format() const { return GetParam(); }

    // The handed-out picture is the expected one, in a block of the format's size.
    void expectPicture(const HandedPicture& handed, const FilterPicture& picture) {
        expectPictureOf(handed, picture.dib);
        EXPECT_EQ(handed.pixels.size(),
                  format().pixelBlockBytes(picture.dib.width, picture.dib.height));
    }
};

// The summary of the picture: its position and size, square pixels, the
// depth given, no text.
void expectSummaryOf(const PictureInfoRecord& record, const FilterPicture& picture,
                     int16_t colorDepth);

// Little-endian 16-bit value at `at`, for damaging headers.
void setLe16(std::vector<uint8_t>& file, size_t at, uint16_t value);

// A format in test output, and the instantiation's name for it: the plug-in's.
void PrintTo(const PictureFilterFormat& format, std::ostream* out);
std::string pluginNameOf(const testing::TestParamInfo<PictureFilterFormat>& info);

}  // namespace vantor::test
