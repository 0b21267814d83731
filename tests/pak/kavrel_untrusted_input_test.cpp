// kavrel given malformed archives, hostile member names and calls it cannot
// answer: each fails with -1, hands nothing out and writes nothing.
#include <gtest/gtest.h>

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
using authoring::PakMember;

// Names run M10000.BIN, M10001.BIN and so on. Member i holds 1 + i % 13 bytes, each equal to i cut
// to a byte, so no member is empty.
std::vector<PakMember> numberedMembers(size_t count) {
    std::vector<PakMember> members;
    for (size_t i = 0; i < count; ++i) {
        members.push_back({"M" + std::to_string(10000 + i) + ".BIN",
                           std::vector<uint8_t>(1 + i % 13, static_cast<uint8_t>(i))});
    }
    return members;
}

// Writes the 16-bit entry count, low byte first, into the two bytes that follow the 8-byte magic.
void setScrambledCount(std::vector<uint8_t>& file, uint16_t count) {
    file[8] = static_cast<uint8_t>(count);
    file[9] = static_cast<uint8_t>(count >> 8);
}

// The regular files under root, relative to it.
std::vector<std::string> filesUnder(const fs::path& root) {
    std::vector<std::string> files;
    // Walks subfolders too, so a file that escaped into any level under root is reported.
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file()) files.push_back(fs::relative(item.path(), root).string());
    }
    return files;
}

class KavrelUntrusted : public testing::Test {
protected:
    test::KavrelHost host;
    test::TempDir dir;
};

struct DirectoryCase {
    const char* what;
    std::vector<uint8_t> file;
    // The fixture keeps one host and one temporary folder for the whole test.
    std::optional<size_t> listed;  // nullopt: the listing fails
    Status reason;                 // behind the listing's result
};

TEST_F(KavrelUntrusted, ListsOnlyDirectoriesTheFileHolds) {
    // Starts from 11 members, the fewest a key can be recovered from. The count is then rewritten
    // to 10 while the bytes stay the same.
    std::vector<uint8_t> tooFewForAKey = authoring::writeScrambledPak(numberedMembers(11));
    setScrambledCount(tooFewForAKey, 10);
    std::vector<uint8_t> oneEntry = tooFewForAKey;
    setScrambledCount(oneEntry, 1);
    std::vector<uint8_t> beforeTheStart = tooFewForAKey;
    // 0xFFFF entries of 24 bytes each is far more than the file holds, so the directory would have
    // to start before byte 0.
    setScrambledCount(beforeTheStart, 0xFFFF);
    std::vector<uint8_t> cutPlain = authoring::writePlainPak(numberedMembers(50));
    // A plain directory is a 4-byte count followed by 28-byte entries. For 50 entries that is 4 +
    // 1400 = 1404 bytes, so cutting the file to 1403 bytes removes the last byte of the final
    // entry.
    cutPlain.resize(4 + 28 * 50 - 1);

    const DirectoryCase cases[] = {
        {"scrambled, no entries", authoring::writeScrambledPak({}), 0, Status::ok},
        {"scrambled, the file ends inside the entry count",
         {'L', 'E', 'A', 'F', 'P', 'A', 'C', 'K', 0},
         std::nullopt,
         Status::shortInput},
        // Too few entries to recover the key from: a directory cut short.
        {"scrambled, 10 entries", tooFewForAKey, std::nullopt, Status::shortInput},
        {"scrambled, 1 entry", oneEntry, std::nullopt, Status::shortInput},
        {"scrambled, directory before the file start", beforeTheStart, std::nullopt,
         Status::shortInput},
        {"plain, file ends inside the directory", cutPlain, std::nullopt, Status::shortInput},
        // Both directories outgrow a 24576-byte working block.
        {"scrambled, 1100 entries", authoring::writeScrambledPak(numberedMembers(1100)), 1100,
         Status::ok},
        {"plain, 1000 entries", authoring::writePlainPak(numberedMembers(1000)), 1000, Status::ok},
    };
    for (const DirectoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("archive.pak", c.file);
        // Every case must still be recognised, so each failure comes from listing and not from
        // recognition.
        ASSERT_EQ(host.recognise(c.file), VANTOR_SUPPORTED);
        const auto records = host.list(path);
        EXPECT_EQ(host.plugin.lastStatus(), c.reason);
        ASSERT_EQ(records.has_value(), c.listed.has_value());
        // When listing fails, a lookup must fail with the same status. It must also leave the
        // 0xAA-filled record as it was, which shows nothing was written into it.
        if (!records) {
            FileInfoRecord record;
            std::memset(&record, 0xAA, sizeof record);
            EXPECT_EQ(host.lookUp(path, "M10000.BIN", record), test::refused(c.reason));
            EXPECT_EQ(static_cast<uint8_t>(record.method[0]), 0xAA) << "record written";
            continue;
        }
        ASSERT_EQ(records->size(), *c.listed);
        if (records->empty()) continue;
        const FileInfoRecord& last = records->back();
        // Checks the last entry by name, which reaches past a 24576-byte block: 1100 × 24 = 26400
        // bytes scrambled, and 1000 × 28 = 28000 bytes plain.
        EXPECT_EQ(test::nameOf(last), "M" + std::to_string(10000 + *c.listed - 1) + ".BIN");
        FileInfoRecord record{};
        ASSERT_EQ(host.lookUp(path, test::nameOf(last), record), test::kAccepted);
        // The last member's bytes must also come back, so the data addressed from beyond the block
        // boundary is correct.
        EXPECT_EQ(host.extract(path, record.position), numberedMembers(*c.listed).back().bytes);
    }
}

TEST_F(KavrelUntrusted, RefusesCallsItCannotAnswer) {
    const std::vector<uint8_t> archive = authoring::writeScrambledPak(numberedMembers(11));
    const std::string path = dir.write("archive.pak", archive);
    const std::string missing = (dir.path() / "missing.pak").string();
    // Memory input passes the archive bytes through the same name-pointer parameter that file
    // input uses for a path.
    const auto* memory = reinterpret_cast<const char*>(archive.data());
    // 200 characters is the shortest name refused as too large. The 199-character name checked
    // after the loop is accepted.
    const std::string name200(200, 'A');
    ASSERT_EQ(host.recognise(archive), VANTOR_SUPPORTED);

    HLOCAL handle = nullptr;
    FileInfoRecord record;
    // First looks up a real member in the intact archive so the position is valid. Only the source
    // given to getFile can then cause the failure.
    auto extractFrom = [&](const std::string& source) {
        FileInfoRecord found{};
        EXPECT_EQ(host.lookUp(path, "M10003.BIN", found), test::kAccepted);
        return host.getFile(source.c_str(), found.position, reinterpret_cast<char*>(&handle),
                            VANTOR_OUTPUT_MEMORY, nullptr, 0);
    };
    const struct {
        const char* what;
        std::function<int()> call;
        Status expected;
    } cases[] = {
        {"listing not from the file start",
         [&] { return host.getArchiveInfo(path.c_str(), 1, 0, &handle); }, Status::badArgument},
        {"listing from memory", [&] { return host.getArchiveInfo(memory, 0, 1, &handle); },
         Status::badArgument},
        {"listing of a missing file",
         [&] { return host.getArchiveInfo(missing.c_str(), 0, 0, &handle); }, Status::cannotOpen},
        {"listing without a handle",
         [&] { return host.getArchiveInfo(path.c_str(), 0, 0, nullptr); }, Status::badArgument},
        {"lookup in memory", [&] { return host.getFileInfo(memory, 0, "M10000.BIN", 1, &record); },
         Status::badArgument},
        {"lookup in a missing file",
         [&] { return host.getFileInfo(missing.c_str(), 0, "M10000.BIN", 0, &record); },
         Status::cannotOpen},
        {"lookup of a 200-character name",
         [&] { return host.getFileInfo(path.c_str(), 0, name200.c_str(), 0, &record); },
         Status::tooLarge},
        {"lookup without a name",
         [&] { return host.getFileInfo(path.c_str(), 0, nullptr, 0, &record); },
         Status::badArgument},
        {"extraction from a missing file", [&] { return extractFrom(missing); },
         Status::cannotOpen},
        {"extraction without a destination",
         [&] { return host.getFile(path.c_str(), 0, nullptr, VANTOR_OUTPUT_MEMORY, nullptr, 0); },
         Status::badArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the handle and re-fills the record before every call, so a write by one case
        // cannot hide behind another.
        handle = nullptr;
        std::memset(&record, 0xAA, sizeof record);
        EXPECT_EQ(host.plugin.answer(c.call), test::refused(c.expected));
        // A refused call must hand out no memory handle and must not touch the record.
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(static_cast<uint8_t>(record.method[0]), 0xAA) << "record written";
    }

    // One character shorter is an ordinary name that is not in the archive.
    EXPECT_EQ(host.getFileInfo(path.c_str(), 0, name200.c_str() + 1, 0, &record), VANTOR_OK);
    // A lookup that finds nothing returns OK and zeroes the whole record. A refusal instead leaves
    // the record untouched.
    EXPECT_TRUE(test::isAllZero(record));
}

// However the lookup fails, it leaves GetFile what a lookup that finds
// nothing leaves, never the member found before.
TEST_F(KavrelUntrusted, FailedLookupLeavesNothingToExtract) {
    const std::vector<PakMember> members = numberedMembers(11);
    const std::vector<uint8_t> archive = authoring::writeScrambledPak(members);
    const std::string path = dir.write("archive.pak", archive);
    const std::string missing = (dir.path() / "missing.pak").string();
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    // 300 characters is past the 200 where names are refused as too large.
    const std::string name300(300, 'A');
    ASSERT_EQ(host.recognise(archive), VANTOR_SUPPORTED);

    // All the lookups below write into this one record, which the lambdas capture by reference.
    FileInfoRecord record{};
    const struct {
        const char* what;
        std::function<int()> lookUp;
        Status reason;
    } failures[] = {
        {"a 300-character name",
         [&] { return host.getFileInfo(path.c_str(), 0, name300.c_str(), 0, &record); },
         Status::tooLarge},
        {"a missing archive file",
         [&] { return host.getFileInfo(missing.c_str(), 0, "M10003.BIN", 0, &record); },
         Status::cannotOpen},
        {"no name", [&] { return host.getFileInfo(path.c_str(), 0, nullptr, 0, &record); },
         Status::badArgument},
        {"no record", [&] { return host.getFileInfo(path.c_str(), 0, "M10003.BIN", 0, nullptr); },
         Status::badArgument},
        {"an offset into the archive",
         [&] { return host.getFileInfo(path.c_str(), 1, "M10003.BIN", 0, &record); },
         Status::badArgument},
        {"an undefined input kind",
         [&] { return host.getFileInfo(path.c_str(), 0, "M10003.BIN", 5, &record); },
         Status::undefinedInputKind},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        FileInfoRecord found{};
        // Each round first finds M10003.BIN, so the plugin holds a real member just before the
        // failing lookup.
        ASSERT_EQ(host.lookUp(path, "M10003.BIN", found), test::kAccepted);
        // Points at the member's stored bytes inside the archive image, for the memory-input
        // extraction below.
        const char* stored = reinterpret_cast<const char*>(archive.data()) + found.position;
        ASSERT_EQ(host.plugin.answer(c.lookUp), test::refused(c.reason));

        // As after a lookup that finds nothing: the all-zero record, which
        // reads no bytes of the archive and names no file.
        HLOCAL handle = nullptr;
        // After the failed lookup, extracting to memory at the found position succeeds but yields
        // no bytes, not the bytes of M10003.BIN.
        ASSERT_EQ(host.getFile(path.c_str(), found.position, reinterpret_cast<char*>(&handle),
                               VANTOR_INPUT_FILE | VANTOR_OUTPUT_MEMORY, nullptr, 0),
                  VANTOR_OK);
        EXPECT_EQ(host.plugin.take(handle), std::vector<uint8_t>{});
        // A mutable copy is needed because getFile takes a non-const char pointer for the
        // destination.
        std::string folder = out.string() + "/";
        // The zeroed record holds an empty name, and an empty name is refused as unsafe before any
        // file is opened.
        EXPECT_EQ(host.plugin.answer([&] {
            return host.getFile(path.c_str(), found.position, folder.data(), VANTOR_INPUT_FILE,
                                nullptr, 0);
        }),
                  test::refused(Status::unsafeName));
        EXPECT_EQ(host.plugin.answer([&] {
            // Memory input with the member's stored bytes and size is refused the same way, so the
            // record is not bypassed.
            return host.getFile(stored, found.size, folder.data(), VANTOR_INPUT_MEMORY, nullptr, 0);
        }),
                  test::refused(Status::unsafeName));
        // Neither refused extraction may leave a file in the folder.
        EXPECT_TRUE(fs::is_empty(out));
    }
}

// A link in the folder under the member's name is not followed: the file it
// points to, outside the folder, keeps its bytes, and where it points to
// nothing, nothing is made.
TEST_F(KavrelUntrusted, NeverWritesThroughALinkInTheFolder) {
    const std::vector<PakMember> members = numberedMembers(11);
    const std::vector<uint8_t> archive = authoring::writeScrambledPak(members);
    const std::string path = dir.write("archive.pak", archive);
    const std::vector<uint8_t> kept = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};
    const fs::path outside = dir.write("outside.txt", kept);
    const fs::path nowhere = dir.path() / "nowhere.txt";
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    // The link sits in the output folder under exactly the member's name, where extraction would
    // write the member.
    const fs::path link = out / "M10003.BIN";
    ASSERT_EQ(host.recognise(archive), VANTOR_SUPPORTED);

    // The first target is an existing file outside the folder. The second is a path that does not
    // exist, which makes the link dangling.
    for (const fs::path& target : {outside, nowhere}) {
        SCOPED_TRACE(target.filename().string());
        // Removes the previous round's link; on the first round there is none, and fs::remove then
        // just returns false.
        fs::remove(link);
        fs::create_symlink(target, link);
        FileInfoRecord record{};
        ASSERT_EQ(host.lookUp(path, "M10003.BIN", record), test::kAccepted);
        const char* stored = reinterpret_cast<const char*>(archive.data()) + record.position;

        // Extraction through the link is refused as unable to open, with nothing written through
        // it.
        EXPECT_EQ(host.extractInto(path, record.position, out.string() + "/"),
                  test::refused(Status::cannotOpen));
        std::string folder = out.string() + "/";
        EXPECT_EQ(host.plugin.answer([&] {
            return host.getFile(stored, record.size, folder.data(), VANTOR_INPUT_MEMORY, nullptr,
                                0);
        }),
                  test::refused(Status::cannotOpen));

        // The link must still be a link, still pointing at its target.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), target);
        EXPECT_EQ(test::readFile(outside), kept);
        // For the dangling link, no file may have been created at the target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    }
}

struct HostileName {
    const char* layout;
    std::string name;
};

// Member names that would reach outside the folder, or name the folder itself.
TEST_F(KavrelUntrusted, NeverExtractsOutsideTheFolder) {
    const HostileName cases[] = {
        {"scrambled", "../X.BIN"}, {"scrambled", "..\\X.BIN"}, {"scrambled", "C:X.BIN"},
        {"scrambled", "..   "},    {"plain", "....."},         {"plain", "../../X.BIN"},
        {"plain", "/TMP/X.BIN"},   {"plain", "..\\..\\X.BIN"},
    };
    // The folder is nested two levels deep, so "../../X.BIN" would land inside the temporary
    // folder, where the check below can see it.
    const fs::path out = dir.path() / "a" / "b" / "out";
    fs::create_directories(out);
    for (const HostileName& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.name);
        // Plain names beyond entry 72 escape recognition's look at them.
        std::vector<PakMember> members = numberedMembers(80);
        const bool plain = std::string(c.layout) == "plain";
        // Plain recognition examines only entries 0 to 71 and refuses names with characters such
        // as '/', '\\' or ':'. Those names go to entry 75, while "....." passes recognition and
        // can sit at entry 5. Scrambled archives are recognised by magic alone, so entry 5 serves
        // them.
        members[plain && c.name != "....." ? 75 : 5].name = c.name;
        const std::vector<uint8_t> file =
            plain ? authoring::writePlainPak(members, authoring::MemberChecks::listable)
                  : authoring::writeScrambledPak(members, {}, authoring::MemberChecks::listable);
        const std::string path = dir.write("archive.pak", file);
        ASSERT_EQ(host.recognise(file), VANTOR_SUPPORTED);

        FileInfoRecord record{};
        ASSERT_EQ(host.lookUp(path, c.name, record), test::kAccepted);
        // The lookup must return the hostile name unchanged, so the refusal comes from extraction
        // and not from lookup.
        ASSERT_EQ(test::nameOf(record), c.name);
        EXPECT_EQ(host.extractInto(path, record.position, out.string() + "/"),
                  test::refused(Status::unsafeName));
        // Checks the whole temporary folder, not just out, so a file written into any parent would
        // show up.
        EXPECT_EQ(filesUnder(dir.path()), std::vector<std::string>{"archive.pak"});
    }
}

// A member named as a Windows device is never written to a folder, on any
// platform, so that an archive extracts alike everywhere; to memory it comes
// out as any other member.
TEST_F(KavrelUntrusted, NeverWritesAMemberNamedAsADevice) {
    const HostileName cases[] = {
        {"scrambled", "CON.TXT"}, {"scrambled", "NUL.LF2"}, {"scrambled", "CONIN$.BIN"},
        {"plain", "com1.lf2"},    {"plain", "PRN.PAK"},     {"plain", "LPT9.BIN"},
        {"plain", "AUX..BIN"},
    };
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    for (const HostileName& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.name);
        std::vector<PakMember> members = numberedMembers(80);
        const bool plain = std::string(c.layout) == "plain";
        // Device names are placed at the same entries as the hostile names above.
        members[plain ? 75 : 5].name = c.name;
        const std::vector<uint8_t> file =
            plain ? authoring::writePlainPak(members, authoring::MemberChecks::listable)
                  : authoring::writeScrambledPak(members, {}, authoring::MemberChecks::listable);
        const std::string path = dir.write("archive.pak", file);
        ASSERT_EQ(host.recognise(file), VANTOR_SUPPORTED);

        FileInfoRecord record{};
        ASSERT_EQ(host.lookUp(path, c.name, record), test::kAccepted);
        ASSERT_EQ(test::nameOf(record), c.name);
        EXPECT_EQ(host.extractInto(path, record.position, out.string() + "/"),
                  test::refused(Status::unsafeName));
        // Extraction to memory ignores the name and returns the member's bytes as usual.
        EXPECT_EQ(host.extract(path, record.position), members[plain ? 75 : 5].bytes);
        // The refused folder extraction must have created nothing anywhere under the temporary
        // folder.
        EXPECT_EQ(filesUnder(dir.path()), std::vector<std::string>{"archive.pak"});
    }
}

}  // namespace
}  // namespace vantor
