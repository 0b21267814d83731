// The platform library must behave as the Windows kernel calls do where the
// plug-ins and hosts rely on it.
#include <gtest/gtest.h>

#include <string>

#include "frame/platform.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

// LHND asks for a movable, zero-filled block: the size must come back exactly as asked, every byte
// zero, and the locked address 16-byte aligned.
TEST(PlatformMemory, MovableBlocksKeepSizeAndZeroFill) {
    HLOCAL zeroed = LocalAlloc(LHND, 1000);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(LocalSize(zeroed), 1000u);
    auto* bytes = static_cast<uint8_t*>(LocalLock(zeroed));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(bytes[i], 0) << "at " << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 16, 0u);
    EXPECT_EQ(LocalUnlock(zeroed), 0);  // the last lock is gone
    EXPECT_EQ(LocalFree(zeroed), nullptr);

    // A zero-byte request still yields a handle, with size 0.
    HLOCAL empty = LocalAlloc(LMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(LocalSize(empty), 0u);
    EXPECT_EQ(LocalFree(empty), nullptr);
}

TEST(PlatformMemory, RefusesImpossibleSizesAndForeignHandles) {
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, SIZE_MAX), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);

    // Aligned as a real block's address would be, so the refusals below cannot rest on alignment
    // alone.
    alignas(16) uint8_t notABlock[64] = {};
    EXPECT_EQ(LocalLock(notABlock), nullptr);
    EXPECT_EQ(LocalSize(notABlock), 0u);
    EXPECT_EQ(LocalFree(notABlock), static_cast<HLOCAL>(notABlock));  // failure answers the handle
}

TEST(PlatformFiles, ReadSeekWriteAndShortReads) {
    test::TempDir dir;
    const std::string path = (dir.path() / "data.bin").string();

    HFILE out = _lcreat(path.c_str(), 0);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(_lwrite(out, "0123456789", 10), 10u);
    EXPECT_EQ(_lclose(out), 0);

    HFILE in = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(in, HFILE_ERROR);
    // Origin 2 is the file's end and 0 its start; each seek answers the new position, so the first
    // gives the length, 10.
    EXPECT_EQ(_llseek(in, 0, 2), 10);
    EXPECT_EQ(_llseek(in, 4, 0), 4);
    char buf[16] = {};
    EXPECT_EQ(_lread(in, buf, 16), 6u);  // only what is left
    EXPECT_STREQ(buf, "456789");
    // At the end of the file a read answers 0 bytes, not an error.
    EXPECT_EQ(_lread(in, buf, 16), 0u);
    EXPECT_EQ(_lclose(in), 0);

    // Opening a missing file and creating one in a missing folder both fail with HFILE_ERROR.
    EXPECT_EQ(_lopen((dir.path() / "missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lcreat((dir.path() / "no-such-folder" / "x").c_str(), 0), HFILE_ERROR);
}

// Names that differ only in case must not compare equal.
TEST(PlatformStrings, CompareIsExact) {
    EXPECT_EQ(lstrcmpA("DATA.BIN", "DATA.BIN"), 0);
    EXPECT_NE(lstrcmpA("data.bin", "DATA.BIN"), 0);
}

}  // namespace
}  // namespace vantor
