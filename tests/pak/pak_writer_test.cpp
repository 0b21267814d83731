// The packer refuses what kavrel could not read back, and only that.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/pak_reader.h"
#include "authoring/pak_writer.h"
#include "tests/support/temp_dir.h"

namespace vantor::authoring {
namespace {

// Each member holds the three bytes 1, 2, 3, so an archive of n members carries 3 × n member
// bytes, which the layout test's size check relies on.
std::vector<PakMember> membersNamed(const std::vector<std::string>& names) {
    std::vector<PakMember> members;
    for (const std::string& name : names) members.push_back({name, {1, 2, 3}});
    return members;
}

// count members: the first named `first`, the rest numbered; `at` places it.
std::vector<PakMember> membersWith(size_t count, const std::string& name, size_t at = 0) {
    std::vector<std::string> names;
    // Filler names run F10000.BIN, F10001.BIN and so on: six upper-case characters, a dot and a
    // three-character extension, which both layouts accept. The case under test is then the only
    // name that can be refused. `at` must be below `count`.
    for (size_t i = 0; i < count; ++i) names.push_back("F" + std::to_string(10000 + i) + ".BIN");
    names[at] = name;
    return membersNamed(names);
}

// `pack` builds one archive. `refused` says whether it must throw std::invalid_argument, and
// `what` labels any failure.
struct PackCase {
    const char* what;
    std::function<void()> pack;
    bool refused;
};

TEST(PakWriter, RefusesWhatTheReaderCouldNotReadBack) {
    // The cases pin each limit from both sides. Scrambled archives accept 0 or 11 members but
    // refuse 1 or 10, and take names of up to 8 characters with a 3-character extension. Plain
    // archives accept 1024 members but refuse none or 1025, take names of up to 15 characters and
    // allow lower case. An underscore is refused in entry 71 but accepted in entry 72, while an
    // empty name in entry 72 is refused.
    const PackCase cases[] = {
        {"scrambled, no members", [] { writeScrambledPak({}); }, false},
        {"scrambled, 10 members", [] { writeScrambledPak(membersWith(10, "A.BIN")); }, true},
        {"scrambled, 1 member", [] { writeScrambledPak(membersWith(1, "A.BIN")); }, true},
        {"scrambled, 11 members", [] { writeScrambledPak(membersWith(11, "A.BIN")); }, false},
        {"8-character name", [] { writeScrambledPak(membersWith(11, "ABCDEFGH.BIN")); }, false},
        {"9-character name", [] { writeScrambledPak(membersWith(11, "ABCDEFGHI.BIN")); }, true},
        {"blank extension", [] { writeScrambledPak(membersWith(11, "X.   ")); }, false},
        {"2-character extension", [] { writeScrambledPak(membersWith(11, "README.TX")); }, true},
        {"no extension", [] { writeScrambledPak(membersWith(11, "README")); }, true},
        {"empty name part", [] { writeScrambledPak(membersWith(11, ".BIN")); }, true},
        {"space in name part", [] { writeScrambledPak(membersWith(11, "AB CD.BIN")); }, true},
        {"lower case", [] { writeScrambledPak(membersWith(11, "readme.txt")); }, true},
        {"zero byte", [] { writeScrambledPak(membersWith(11, std::string("A\0B.BIN", 7))); }, true},
        {"plain, no members", [] { writePlainPak({}); }, true},
        {"plain, 1024 members", [] { writePlainPak(membersWith(1024, "DATA1.BIN")); }, false},
        {"plain, 1025 members", [] { writePlainPak(membersWith(1025, "DATA1.BIN")); }, true},
        {"plain, 15-character name", [] { writePlainPak(membersWith(1, "ABCDEFGHIJ.LONG")); },
         false},
        {"plain, 16-character name", [] { writePlainPak(membersWith(1, "ABCDEFGHIJK.LONG")); },
         true},
        {"plain, lower case", [] { writePlainPak(membersWith(1, "data1.bin")); }, false},
        {"plain, 4 characters", [] { writePlainPak(membersWith(1, "ABCD")); }, true},
        {"plain, underscore", [] { writePlainPak(membersWith(80, "AB_CD.X", 71)); }, true},
        {"plain, underscore in entry 72", [] { writePlainPak(membersWith(80, "AB_CD.X", 72)); },
         false},
        {"plain, empty name in entry 72", [] { writePlainPak(membersWith(80, "", 72)); }, true},
    };
    // EXPECT rather than ASSERT lets every case run even after one fails.
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            EXPECT_THROW(c.pack(), std::invalid_argument);
        } else {
            EXPECT_NO_THROW(c.pack());
        }
    }
}

TEST(PakWriter, ScrambledLayoutPutsMembersAfterTheHeadAndTheDirectoryLast) {
    const PakKey zeroKey{};
    const std::vector<PakMember> members = membersWith(11, "A.BIN");
    const std::vector<uint8_t> file = writeScrambledPak(members, zeroKey);
    // The expected size is a 10-byte head (8-byte magic, 2-byte count), then 11 × 3 member bytes,
    // then 11 directory entries of 24 bytes: 10 + 33 + 264 = 307.
    ASSERT_EQ(file.size(), 10 + 11 * 3 + 11 * 24u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "LEAFPACK");
    // The member count is stored little-endian in bytes 8 and 9.
    EXPECT_EQ(file[8] | file[9] << 8, 11);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 10, file.begin() + 13), members[0].bytes);
    const uint8_t* entry = file.data() + file.size() - 11 * 24;
    // An entry opens with the name part padded with spaces to 8 characters, the 3-character
    // extension without its dot, and a zero byte.
    EXPECT_EQ(std::string(entry, entry + 12), std::string("A       BIN\0", 12));
    // Offset 12 holds the first member's position, 10, just past the head, and offset 16 holds its
    // size, 3. Only the low bytes are checked.
    EXPECT_EQ(entry[12], 10);
    EXPECT_EQ(entry[16], 3);
}

// What pack --like reads of an archive is what the writer was given: the
// layout, the key (none in an empty scrambled archive, which carries none)
// and the names in order, so the same members written with them give the
// same bytes.
TEST(PakWriter, ReadPakShapeGivesBackLayoutKeyAndOrder) {
    const PakKey key{0xFF, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    // Names with space-padded extensions, "X1.X  " at 5 and "README.   " at 7, must come back
    // exactly as written.
    std::vector<PakMember> scrambled = membersWith(12, "X1.X  ", 5);
    scrambled[7].name = "README.   ";
    struct Case {
        const char* what;
        PakLayout layout;
        std::vector<PakMember> members;
        std::optional<PakKey> key;
    };
    // The plain case mixes case and includes a name with no extension, "ZZZZZ", so order and
    // spelling must survive the round trip unchanged.
    const Case cases[] = {
        {"scrambled", PakLayout::scrambled, scrambled, key},
        {"scrambled, no members", PakLayout::scrambled, {}, std::nullopt},
        {"plain", PakLayout::plain, membersNamed({"title.lfg", "ZZZZZ", "Data1.BIN"}),
         std::nullopt},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = writePak(c.layout, c.members, c.key);
        const PakShape shape = readPakShape(dir.write("a.pak", file));
        EXPECT_EQ(shape.layout, c.layout);
        EXPECT_EQ(shape.key, c.key);
        std::vector<std::string> names;
        for (const PakMember& m : c.members) names.push_back(m.name);
        EXPECT_EQ(shape.names, names);
        // Writing the same members again from what was read must reproduce the file byte for byte.
        EXPECT_EQ(writePak(shape.layout, c.members, shape.key), file);
    }
}

}  // namespace
}  // namespace vantor::authoring
