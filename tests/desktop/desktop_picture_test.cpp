// The decoding the viewers' loaders share, against what `vantor convert`
// writes for the same files.
#include <gtest/gtest.h>

#include "desktop/picture/desktop_picture.h"
#include "tests/desktop/desktop_fixtures.h"
#include "tests/support/temp_dir.h"

namespace vantor::test {
namespace {

using desktop::decodeDesktopPicture;
using desktop::PictureFormat;

// Each fixture is written to a temp file so convertedByVantor can convert it. The decoder's
// format, geometry, palette and index buffer must then equal convert's result for the same bytes.
// A name ending in .lfg expects PictureFormat::lfg, and any other name expects lf2.
TEST(DesktopPicture, DecodesToConvertsPaletteAndIndices) {
    TempDir dir;
    for (const FixturePicture& fixture : desktopPictures()) {
        SCOPED_TRACE(fixture.name);
        const ConvertedPicture converted =
            convertedByVantor(dir.path(), dir.write(fixture.name, fixture.bytes));
        const desktop::DecodeOutcome outcome = decodeDesktopPicture(fixture.bytes);
        // ASSERT returns from the whole test, so a fixture that fails to decode skips the fixtures
        // after it; SCOPED_TRACE names the one that failed.
        ASSERT_TRUE(outcome.ok) << outcome.reason;
        const desktop::DesktopPicture& picture = outcome.picture;
        EXPECT_EQ(picture.format,
                  fixture.name.ends_with(".lfg") ? PictureFormat::lfg : PictureFormat::lf2);
        EXPECT_EQ(picture.width, converted.width);
        EXPECT_EQ(picture.height, converted.height);
        EXPECT_EQ(picture.left, converted.left);
        EXPECT_EQ(picture.top, converted.top);
        EXPECT_EQ(picture.palette, converted.palette);
        EXPECT_EQ(picture.indices, converted.indices);
    }
}

// recogniseHead must name each fixture's format from its bytes alone. A PNG signature and an empty
// span must both come back as unknown rather than as an error.
TEST(DesktopPicture, RecognisesEachFormatByItsHead) {
    for (const FixturePicture& fixture : desktopPictures()) {
        const PictureFormat expected =
            fixture.name.ends_with(".lfg") ? PictureFormat::lfg : PictureFormat::lf2;
        EXPECT_EQ(desktop::recogniseHead(fixture.bytes), expected) << fixture.name;
    }
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(desktop::recogniseHead(png), PictureFormat::unknown);
    EXPECT_EQ(desktop::recogniseHead({}), PictureFormat::unknown);
}

TEST(DesktopPicture, DamagedFilesGiveAReason) {
    for (const DamagedPicture& damaged : damagedPictures()) {
        SCOPED_TRACE(damaged.name);
        const desktop::DecodeOutcome outcome = decodeDesktopPicture(damaged.bytes);
        EXPECT_FALSE(outcome.ok);
        // A failure alone is not enough: the reason text must contain the fixture's reasonPart.
        EXPECT_NE(outcome.reason.find(damaged.reasonPart), std::string::npos) << outcome.reason;
    }
}

// Every length a download or a copy can stop at: never a crash, and either a
// reason or, where the cut falls behind the last bytes the stream needs, the
// whole picture.
TEST(DesktopPicture, EveryTruncationGivesAReasonOrTheWholePicture) {
    for (const FixturePicture& fixture : desktopPictures()) {
        SCOPED_TRACE(fixture.name);
        // whole decodes the full file and serves only as the reference for indices; its ok flag is
        // not checked here.
        const desktop::DecodeOutcome whole = decodeDesktopPicture(fixture.bytes);
        // size runs from 0 to one less than the full length, so every proper prefix is decoded
        // once, including the empty one; a 100-byte fixture gives 100 decodes.
        for (size_t size = 0; size < fixture.bytes.size(); ++size) {
            const desktop::DecodeOutcome outcome =
                decodeDesktopPicture(std::span(fixture.bytes.data(), size));
            if (outcome.ok) {
                // A prefix that decodes must give exactly the full picture's indices, never a
                // partial image.
                EXPECT_EQ(outcome.picture.indices, whole.picture.indices) << size;
            } else {
                EXPECT_FALSE(outcome.reason.empty()) << size;
            }
        }
    }
}

}  // namespace
}  // namespace vantor::test
