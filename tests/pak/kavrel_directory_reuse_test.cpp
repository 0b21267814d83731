// kavrel keeps the directory the last lookup read, so that the lookups of one
// archive's members read it once. Whatever happens between two calls, each
// answers what it would have answered had it read the file again: these
// tests change the file, the layout, the archive and the key in between and
// compare every answer with the members packed, and with the answer the same
// call gives once a recognition has made kavrel forget what it kept.
//
// The directory is kept for the file's path, size and last-write time. A
// rewrite of the same size within one tick of the file system's clock keeps
// all three, and no call can see it; the tests set each file's last-write
// time themselves (utimensat), so that a file they replace differs from the
// one before exactly as they say, whatever the clock's tick.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "authoring/pak_writer.h"
#include "tests/pak/kavrel_host.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using authoring::PakKey;
using authoring::PakMember;
using test::nameOf;

constexpr PakKey kKeyA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr PakKey kKeyB = {200, 13, 77, 5, 91, 160, 3, 250, 42, 8, 129};

// Twelve members whose sizes depend on their place alone, so that archives
// of different seeds have the same size, the same positions and the same
// names, and differ in their bytes only.
std::vector<PakMember> membersSeeded(uint8_t seed, size_t count = 12) {
    std::vector<PakMember> members;
    for (size_t i = 0; i < count; ++i) {
        std::vector<uint8_t> bytes(20 + i * 3);
        for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<uint8_t>(seed * 31 + j);
        members.push_back({"PART" + std::to_string(10 + i) + ".BIN", std::move(bytes)});
    }
    return members;
}

std::vector<uint8_t> scrambled(const std::vector<PakMember>& members, const PakKey& key) {
    return authoring::writeScrambledPak(members, key);
}

class KavrelDirectoryReuse : public testing::Test {
protected:
    // Writes the file and gives it the last-write time `second` (seconds
    // since 1970, no fraction).
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes, time_t second) {
        const std::string path = dir.write(name, bytes);
        const timespec times[2] = {{second, 0}, {second, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    // The member's record and its bytes through GetFile to memory, or
    // nullopt when the lookup fails.
    struct Extracted {
        FileInfoRecord record;
        std::optional<std::vector<uint8_t>> bytes;
    };
    std::optional<Extracted> lookUpAndExtract(const std::string& path, const std::string& name) {
        Extracted got{};
        if (host.lookUp(path, name, got.record) != test::kAccepted) return std::nullopt;
        got.bytes = host.extract(path, got.record.position);
        return got;
    }

    // The same call once kavrel has forgotten the directory it kept: the
    // head recognised again (the layout stays what it was) forgets it.
    std::optional<Extracted> lookUpAfresh(const std::vector<uint8_t>& head, const std::string& path,
                                          const std::string& name) {
        EXPECT_EQ(host.recognise(head), VANTOR_SUPPORTED);
        return lookUpAndExtract(path, name);
    }

    static void expectSame(const std::optional<Extracted>& reused,
                           const std::optional<Extracted>& afresh) {
        ASSERT_EQ(reused.has_value(), afresh.has_value());
        if (!reused) return;
        EXPECT_EQ(std::memcmp(&reused->record, &afresh->record, sizeof(FileInfoRecord)), 0);
        EXPECT_EQ(reused->bytes, afresh->bytes);
    }

    test::KavrelHost host;
    test::TempDir dir;
};

// The host's order on one archive, then a change, then a lookup and an
// extraction that must see the change.
TEST_F(KavrelDirectoryReuse, LookupAfterAChangeSeesTheArchiveAsItIsNow) {
    const std::vector<uint8_t> archiveA = scrambled(membersSeeded(1), kKeyA);
    const std::vector<PakMember> membersB = membersSeeded(2);
    const std::vector<uint8_t> archiveB = scrambled(membersB, kKeyB);
    ASSERT_EQ(archiveA.size(), archiveB.size());
    const std::vector<PakMember> longer = membersSeeded(3, 14);
    const std::vector<uint8_t> archiveLonger = scrambled(longer, kKeyB);
    const time_t t0 = 1'600'000'000;

    const struct {
        const char* what;
        std::function<void(const std::string& path)> change;
        const std::vector<PakMember>* expected;  // the members the lookup then finds
    } cases[] = {
        {"replaced by one of the same size and another key, a second later",
         [&](const std::string&) { put("archive.pak", archiveB, t0 + 1); }, &membersB},
        {"replaced by a longer one with the same last-write time",
         [&](const std::string&) { put("archive.pak", archiveLonger, t0); }, &longer},
        {"another archive recognised, listed and looked up in between",
         [&](const std::string&) {
             const std::string other = put("other.pak", archiveB, t0);
             ASSERT_EQ(host.recognise(archiveB), VANTOR_SUPPORTED);
             ASSERT_TRUE(host.list(other));
             const auto found = lookUpAndExtract(other, membersB[5].name);
             ASSERT_TRUE(found);
             EXPECT_EQ(found->bytes, membersB[5].bytes);
         },
         nullptr},
        {"another archive listed in between, with its key",
         [&](const std::string&) { ASSERT_TRUE(host.list(put("other.pak", archiveB, t0))); },
         nullptr},
        {"a failed lookup in between, the file then put back as it was",
         [&](const std::string& path) {
             const std::vector<uint8_t> cut(archiveA.begin(), archiveA.begin() + 40);
             put("archive.pak", cut, t0 + 5);
             FileInfoRecord record{};
             EXPECT_EQ(host.lookUp(path, "PART15.BIN", record), test::refused(Status::shortInput));
             put("archive.pak", archiveA, t0);
         },
         nullptr},
        {"replaced by the same members in the plain layout, recognised",
         [&](const std::string&) {
             const std::vector<uint8_t> plain = authoring::writePlainPak(membersSeeded(1));
             put("archive.pak", plain, t0);
             ASSERT_EQ(host.recognise(plain), VANTOR_SUPPORTED);
         },
         nullptr},
        {"the file removed and a lookup refused, then put back as it was",
         [&](const std::string& path) {
             fs::remove(path);
             FileInfoRecord record{};
             EXPECT_EQ(host.lookUp(path, "PART15.BIN", record), test::refused(Status::cannotOpen));
             put("archive.pak", archiveA, t0);
         },
         nullptr},
    };
    const std::vector<PakMember> membersA = membersSeeded(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = put("archive.pak", archiveA, t0);
        ASSERT_EQ(host.recognise(archiveA), VANTOR_SUPPORTED);
        ASSERT_TRUE(host.list(path));
        const auto first = lookUpAndExtract(path, membersA[3].name);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->bytes, membersA[3].bytes);

        c.change(path);
        const std::vector<PakMember>& expected = c.expected ? *c.expected : membersA;
        for (const size_t i : {size_t{3}, size_t{0}, expected.size() - 1}) {
            SCOPED_TRACE(expected[i].name);
            const auto found = lookUpAndExtract(path, expected[i].name);
            ASSERT_TRUE(found);
            EXPECT_EQ(nameOf(found->record), expected[i].name);
            EXPECT_EQ(found->record.size, expected[i].bytes.size());
            EXPECT_EQ(found->bytes, expected[i].bytes);
        }
        fs::remove(dir.path() / "other.pak");
    }
}

// GetFile descrambles with the key of the archive read last, whichever call
// read it: a listing of another archive between the lookup and the
// extraction changes the key the member is read with, as it always has.
TEST_F(KavrelDirectoryReuse, ExtractionUsesTheKeyOfTheLastArchiveRead) {
    const std::vector<PakMember> membersA = membersSeeded(1);
    const std::vector<uint8_t> archiveA = scrambled(membersA, kKeyA);
    const std::string pathA = put("a.pak", archiveA, 1'600'000'000);
    const std::string pathB = put("b.pak", scrambled(membersSeeded(2), kKeyB), 1'600'000'000);
    ASSERT_EQ(host.recognise(archiveA), VANTOR_SUPPORTED);

    FileInfoRecord record{};
    ASSERT_EQ(host.lookUp(pathA, membersA[4].name, record), test::kAccepted);
    ASSERT_EQ(host.lookUp(pathA, membersA[4].name, record), test::kAccepted);
    ASSERT_TRUE(host.list(pathB));
    // A's stored bytes less B's key, from the member's first byte.
    std::vector<uint8_t> underKeyB(record.size);
    for (size_t i = 0; i < underKeyB.size(); ++i) {
        underKeyB[i] = static_cast<uint8_t>(archiveA[record.position + i] - kKeyB[i % 11]);
    }
    EXPECT_EQ(host.extract(pathA, record.position), underKeyB);

    // A lookup in A makes A's key the key again.
    ASSERT_EQ(host.lookUp(pathA, membersA[4].name, record), test::kAccepted);
    EXPECT_EQ(host.extract(pathA, record.position), membersA[4].bytes);
}

// The one change the file's stamp cannot show: the same size, the same
// last-write time. A recognition, with which a host starts on a file, reads
// it afresh all the same.
TEST_F(KavrelDirectoryReuse, RecognitionForgetsTheDirectoryAStampCannotTellFromTheNew) {
    const std::vector<PakMember> membersB = membersSeeded(2);
    const std::vector<uint8_t> archiveB = scrambled(membersB, kKeyB);
    const std::string path = put("archive.pak", scrambled(membersSeeded(1), kKeyA), 1'600'000'000);
    ASSERT_EQ(host.recognise(archiveB), VANTOR_SUPPORTED);
    ASSERT_TRUE(lookUpAndExtract(path, "PART12.BIN"));

    put("archive.pak", archiveB, 1'600'000'000);
    const auto found = lookUpAfresh(archiveB, path, "PART12.BIN");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bytes, membersB[2].bytes);
}

// The layout is part of what identifies the directory: the same file, with
// a plain head recognised in between, is read as plain (and fails to list
// as plain, "LEAF" announcing 17740 entries), and as scrambled again once a
// scrambled head is.
TEST_F(KavrelDirectoryReuse, LayoutRecognisedInBetweenReadsTheSameFileAgain) {
    const std::vector<PakMember> members = membersSeeded(1);
    const std::vector<uint8_t> archive = scrambled(members, kKeyA);
    const std::vector<uint8_t> plainHead = authoring::writePlainPak(members);
    const std::string path = put("archive.pak", archive, 1'600'000'000);
    ASSERT_EQ(host.recognise(archive), VANTOR_SUPPORTED);
    ASSERT_TRUE(lookUpAndExtract(path, "PART11.BIN"));

    ASSERT_EQ(host.recognise(plainHead), VANTOR_SUPPORTED);
    FileInfoRecord record{};
    EXPECT_EQ(host.lookUp(path, "PART11.BIN", record), test::refused(Status::shortInput));

    ASSERT_EQ(host.recognise(archive), VANTOR_SUPPORTED);
    const auto found = lookUpAndExtract(path, "PART11.BIN");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bytes, members[1].bytes);
}

// Lookups answered from the kept directory answer as a reading would: the
// first member of each name, an all-zero record for a name not listed, in
// both layouts, on a directory of many members and repeated names.
TEST_F(KavrelDirectoryReuse, ReusedDirectoryFindsTheFirstMemberOfEachName) {
    std::vector<PakMember> members;
    for (size_t i = 0; i < 600; ++i) {
        // Every fifth name repeats one listed earlier; names of different
        // lengths share their beginnings.
        const size_t n = i % 5 == 4 ? i / 3 : i;
        members.push_back({"N" + std::to_string(n) + ".BIN",
                           std::vector<uint8_t>(i % 17, static_cast<uint8_t>(i))});
    }
    const std::vector<PakMember> plainMembers(members.begin(), members.begin() + 300);
    const struct {
        const char* what;
        std::vector<PakMember> members;
        std::vector<uint8_t> archive;
    } layouts[] = {
        {"scrambled", members, scrambled(members, kKeyA)},
        {"plain", plainMembers, authoring::writePlainPak(plainMembers)},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::string path = put("archive.pak", layout.archive, 1'600'000'000);
        ASSERT_EQ(host.recognise(layout.archive), VANTOR_SUPPORTED);
        const auto listed = host.list(path);
        ASSERT_TRUE(listed);
        for (size_t i = 0; i < layout.members.size(); ++i) {
            const std::string& name = layout.members[i].name;
            size_t first = 0;
            while (layout.members[first].name != name) ++first;
            FileInfoRecord record{};
            ASSERT_EQ(host.lookUp(path, name, record), test::kAccepted) << name;
            EXPECT_EQ(std::memcmp(&record, &(*listed)[first], sizeof record), 0) << name;
        }
        for (const char* absent : {"N1", "N1.BI", "N1.BINX", "N10000.BIN", "n1.bin", "", "N"}) {
            FileInfoRecord record{};
            ASSERT_EQ(host.lookUp(path, absent, record), test::kAccepted) << absent;
            EXPECT_TRUE(test::isAllZero(record)) << absent;
        }
        const auto last = lookUpAndExtract(path, layout.members.back().name);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->bytes, layout.members.back().bytes);
    }
}

// For each change above, the answer given from the kept directory or after
// reading again is the answer a lookup gives once kavrel has forgotten it.
TEST_F(KavrelDirectoryReuse, AnswersMatchTheAnswersOfAFreshReading) {
    const std::vector<uint8_t> archiveA = scrambled(membersSeeded(1), kKeyA);
    const std::vector<uint8_t> archiveB = scrambled(membersSeeded(2), kKeyB);
    const std::vector<uint8_t> cut(archiveA.begin(), archiveA.end() - 30);
    const time_t t0 = 1'600'000'000;
    const struct {
        const char* what;
        std::vector<uint8_t> now;  // the file at the second lookup
        time_t second;
    } cases[] = {
        {"unchanged", archiveA, t0},
        {"same size, new time", archiveB, t0 + 1},
        {"directory cut short, same time", cut, t0},
        {"same bytes, new time", archiveA, t0 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = put("archive.pak", archiveA, t0);
        ASSERT_EQ(host.recognise(archiveA), VANTOR_SUPPORTED);
        ASSERT_TRUE(lookUpAndExtract(path, "PART10.BIN"));
        put("archive.pak", c.now, c.second);
        for (const char* name : {"PART13.BIN", "PART21.BIN", "MISSING.BIN"}) {
            SCOPED_TRACE(name);
            const auto reused = lookUpAndExtract(path, name);
            expectSame(reused, lookUpAfresh(archiveA, path, name));
        }
    }
}

}  // namespace
}  // namespace vantor
