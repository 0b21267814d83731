// The picture generator: reproducible, within its colour count, distinct in
// character per kind, and its pictures come back unchanged through the
// writers and the picture plug-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "authoring/picture_generator.h"
#include "tests/support/picture_call.h"

namespace vantor {
namespace {

using authoring::PictureKind;
using authoring::ScanOrder;

// Every kind is covered by the loops below.
constexpr PictureKind kKinds[] = {PictureKind::typical, PictureKind::busy, PictureKind::noise,
                                  PictureKind::flat};

// Flattens the palette into red, green and blue bytes so two palettes compare as plain byte
// vectors.
std::vector<uint8_t> paletteBytes(const std::vector<authoring::Rgb8>& palette) {
    std::vector<uint8_t> bytes;
    for (const auto& c : palette) bytes.insert(bytes.end(), {c.red, c.green, c.blue});
    return bytes;
}

// The whole file is handed over from memory together with its size.
test::HandedPicture decodeWith(const test::LoadedPlugin& plugin, const std::vector<uint8_t>& file) {
    return test::callGetPicture(plugin, plugin.get<GetPictureFn>("GetPicture"),
                                reinterpret_cast<const char*>(file.data()),
                                static_cast<intptr_t>(file.size()), VANTOR_INPUT_MEMORY);
}

// The same seed must reproduce both indices and palette; a different seed only has to change the
// indices.
TEST(PictureGenerator, SameSeedGivesTheSameBytesAndAnotherSeedAnotherPicture) {
    for (PictureKind kind : kKinds) {
        for (uint32_t colours : {16u, 256u}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << static_cast<int>(kind) << ", " << colours << " colours");
            const auto first = authoring::makePicture(kind, 96, 64, colours, 5);
            const auto again = authoring::makePicture(kind, 96, 64, colours, 5);
            const auto other = authoring::makePicture(kind, 96, 64, colours, 6);
            EXPECT_EQ(first.indices, again.indices);
            EXPECT_EQ(paletteBytes(first.palette), paletteBytes(again.palette));
            EXPECT_NE(first.indices, other.indices);
        }
    }
}

TEST(PictureGenerator, IndicesStayWithinTheColourCountAtAnySize) {
    struct Size {
        uint32_t width;
        uint32_t height;
    };
    for (PictureKind kind : kKinds) {
        for (uint32_t colours : {16u, 256u}) {
            // The sizes cover a single pixel, odd dimensions, extreme aspect ratios both ways and
            // an ordinary 320 by 200.
            for (Size size : {Size{1, 1}, Size{7, 3}, Size{2, 500}, Size{500, 2}, Size{320, 200}}) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << static_cast<int>(kind) << ", " << colours << " colours, "
                             << size.width << " x " << size.height);
                const auto picture =
                    authoring::makePicture(kind, size.width, size.height, colours, 9);
                EXPECT_EQ(picture.width, size.width);
                EXPECT_EQ(picture.height, size.height);
                EXPECT_EQ(picture.palette.size(), colours);
                // ASSERT rather than EXPECT, so a wrong size stops the case before max_element
                // runs; the width is widened before multiplying.
                ASSERT_EQ(picture.indices.size(), size_t{size.width} * size.height);
                // Example: with 16 colours no index may exceed 15.
                EXPECT_LT(*std::ranges::max_element(picture.indices), colours);
            }
        }
    }
}

// Benchmarks rely on the kinds spanning the range of compressibility.
TEST(PictureGenerator, KindsRangeFromFlatToNoiseInCompressedSize) {
    // The same 320 by 200 picture with seed 3 for each kind, measured as a written LF2 file.
    auto fileSize = [](PictureKind kind) {
        return authoring::writeLf2(authoring::makeLf2Picture(kind, 320, 200, 3)).size();
    };
    // The strict chain flat < typical < busy < noise has to hold link by link.
    EXPECT_LT(fileSize(PictureKind::flat), fileSize(PictureKind::typical));
    EXPECT_LT(fileSize(PictureKind::typical), fileSize(PictureKind::busy));
    EXPECT_LT(fileSize(PictureKind::busy), fileSize(PictureKind::noise));
}

// Each call breaks exactly one check: 17 colours, zero width, zero height, an LFG width of 60
// (where 64 and 120 pass elsewhere) and 100 colours for LF2 (where 16 and 256 pass).
TEST(PictureGenerator, RefusesWhatNoPictureOrFormatCanHold) {
    EXPECT_THROW(authoring::makePicture(PictureKind::typical, 64, 64, 17, 1),
                 std::invalid_argument);
    EXPECT_THROW(authoring::makePicture(PictureKind::typical, 0, 64, 16, 1), std::invalid_argument);
    EXPECT_THROW(authoring::makePicture(PictureKind::typical, 64, 0, 16, 1), std::invalid_argument);
    EXPECT_THROW(authoring::makeLfgPicture(PictureKind::typical, 60, 64, ScanOrder::rows, 1),
                 std::invalid_argument);
    EXPECT_THROW(authoring::makeLf2Picture(PictureKind::typical, 64, 64, 1, 100),
                 std::invalid_argument);
}

TEST(PictureGenerator, LfgPicturesComeBackThroughOstrinInBothScanOrders) {
    test::LoadedPlugin ostrin("ostrin");
    for (ScanOrder scan : {ScanOrder::rows, ScanOrder::columns}) {
        for (PictureKind kind : kKinds) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", "
                                            << (scan == ScanOrder::rows ? "rows" : "columns"));
            const auto image = authoring::makeLfgPicture(kind, 120, 75, scan, 4);
            // Checked before decoding, so a generator that ignored the requested order is caught
            // even when the decode would match.
            EXPECT_EQ(image.scan, scan);
            test::expectPictureOf(decodeWith(ostrin, authoring::writeLfg(image)),
                                  authoring::referenceDib(image));
        }
    }
}

// Widths 61 to 64 need 3, 2, 1 and 0 pad bytes in each decoded row.
TEST(PictureGenerator, Lf2PicturesComeBackThroughUmbrelAtEveryRowPad) {
    test::LoadedPlugin umbrel("umbrel");
    for (uint32_t width : {61u, 62u, 63u, 64u}) {
        for (uint32_t colours : {16u, 256u}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", " << colours << " colours");
            // Seed 8, with the colour count as the last argument; every pad width is tried with
            // both 16 and 256 colours.
            const auto image = authoring::makeLf2Picture(PictureKind::busy, width, 50, 8, colours);
            test::expectPictureOf(decodeWith(umbrel, authoring::writeLf2(image)),
                                  authoring::referenceDib(image));
        }
    }
}

}  // namespace
}  // namespace vantor
