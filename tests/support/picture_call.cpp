/*
 * Calls a filter's GetPicture the way a host does and checks what comes back against a reference
 * picture. callGetPicture seeds both out-handles with a sentinel to see which ones the plug-in
 * wrote, takes each written block back through the plugin, and checks the all-or-nothing rule for
 * success and failure. expectPictureOf then compares the info block byte for byte, and each row's
 * used bytes with pad skipped.
 */
#include "tests/support/picture_call.h"

#include <algorithm>

namespace vantor::test {

HandedPicture callGetPicture(const LoadedPlugin& plugin, GetPictureFn getPicture, const char* buf,
                             intptr_t len, unsigned flag) {
    // Both handles start at this non-null sentinel, so any write, even of null, shows as a change.
    const auto untouched = reinterpret_cast<HLOCAL>(0x1);
    HLOCAL info = untouched;
    HLOCAL pixels = untouched;
    const Answer answer =
        plugin.answer([&] { return getPicture(buf, len, flag, &info, &pixels, nullptr, 0); });
    const bool infoWritten = info != untouched;
    const bool pixelsWritten = pixels != untouched;
    HandedPicture picture{answer.result, answer.status, {}, {}, infoWritten || pixelsWritten};
    // Blocks are taken back before the checks below, so they are released even when a check fails.
    if (infoWritten) picture.info = plugin.take(info);
    if (pixelsWritten) picture.pixels = plugin.take(pixels);
    if (picture.result == VANTOR_OK) {
        EXPECT_TRUE(infoWritten && pixelsWritten) << "a picture was not handed out whole";
    } else {
        EXPECT_FALSE(infoWritten) << "a failed call handed out an info block";
        EXPECT_FALSE(pixelsWritten) << "a failed call handed out a pixel block";
    }
    return picture;
}

void expectPictureOf(const HandedPicture& picture, const authoring::ReferenceDib& expected) {
    ASSERT_EQ(picture.result, VANTOR_OK) << "refused: " << testing::PrintToString(picture.status);
    ASSERT_EQ(picture.info.size(), expected.info.size());
    const auto [got, want] =
        std::mismatch(picture.info.begin(), picture.info.end(), expected.info.begin());
    // The message is built only on failure, so *got and *want are read only when a differing byte
    // exists.
    EXPECT_TRUE(got == picture.info.end())
        << "the info blocks differ from byte " << (got - picture.info.begin())
        << " on: " << int(*got) << " where " << int(*want) << " was expected";
    // Row r starts at r * stride in both buffers; with stride 40, row 2 starts at byte 80, and
    // only its first rowBytes bytes are compared.
    ASSERT_GE(picture.pixels.size(), expected.rows.size());
    for (size_t row = 0; row < expected.height; ++row) {
        const auto got = picture.pixels.begin() + static_cast<ptrdiff_t>(row * expected.stride);
        const auto want = expected.rows.begin() + static_cast<ptrdiff_t>(row * expected.stride);
        ASSERT_TRUE(std::equal(want, want + static_cast<ptrdiff_t>(expected.rowBytes), got))
            << "block row " << row << " (from the bottom) differs";
    }
}

}  // namespace vantor::test
