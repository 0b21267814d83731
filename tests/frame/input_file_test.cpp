// Every plug-in reads its files through InputFile: what arrives, and the
// status that says why not.
#include <gtest/gtest.h>

#include <vector>

#include "frame/input_file.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

// A ten-byte file of the digits '0' to '9' is the subject. readAt returns Status::ok with however
// many bytes exist. readExactly returns shortInput whenever fewer than count bytes arrive. For
// example, offset 6 with count 8 gets the four bytes '6' to '9', so readAt is ok with got 4 and
// readExactly is shortInput.
TEST(InputFile, ReadsAtAnOffsetAndTellsShortReadsFromErrors) {
    test::TempDir dir;
    const std::vector<uint8_t> bytes = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const std::string path = dir.write("data.bin", bytes);
    const InputFile file(path.c_str());
    ASSERT_TRUE(file.isOpen());
    uint32_t size = 0;
    EXPECT_EQ(file.size(size), Status::ok);
    EXPECT_EQ(size, 10u);

    // Offsets at or past the end give zero bytes. These include kMaxFileOffset + 1 and 0xFFFFFFFF
    // with a count of 4, whose sum does not fit in 32 bits; all of them must still report ok from
    // readAt and shortInput from readExactly.
    const struct {
        uint32_t offset;
        uint32_t count;
        uint32_t got;
        Status exactly;
    } cases[] = {
        {0, 10, 10, Status::ok},
        {4, 3, 3, Status::ok},
        {6, 8, 4, Status::shortInput},
        {10, 1, 0, Status::shortInput},
        {1000, 1, 0, Status::shortInput},
        {kMaxFileOffset + 1u, 1, 0, Status::shortInput},
        {0xFFFFFFFFu, 4, 0, Status::shortInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", count " << c.count);
        uint8_t buffer[16] = {};
        // got starts at 99, so a readAt that never set it cannot pass by matching zero.
        uint32_t got = 99;
        EXPECT_EQ(file.readAt(c.offset, buffer, c.count, got), Status::ok);
        ASSERT_EQ(got, c.got);
        // Only the got bytes that arrived are compared against the file's contents.
        for (uint32_t i = 0; i < got; ++i) EXPECT_EQ(buffer[i], bytes[c.offset + i]);
        EXPECT_EQ(file.readExactly(c.offset, buffer, c.count), c.exactly);
    }
}

TEST(InputFile, MissingFilesDoNotOpenAndFoldersCannotBeRead) {
    test::TempDir dir;
    // A null path and a missing path both leave the file unopened.
    EXPECT_FALSE(InputFile(nullptr).isOpen());
    EXPECT_FALSE(InputFile((dir.path() / "missing").c_str()).isOpen());

    // A folder opens for reading on POSIX systems, but reading it fails.
    const InputFile folder(dir.path().c_str());
    ASSERT_TRUE(folder.isOpen());
    uint8_t buffer[4];
    uint32_t got = 99;
    EXPECT_EQ(folder.readAt(0, buffer, sizeof buffer, got), Status::cannotRead);
    // On cannotRead, got is reset to 0 rather than left at its old value.
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(folder.readExactly(0, buffer, sizeof buffer), Status::cannotRead);
}

}  // namespace
}  // namespace vantor
