// vantor mount: an archive served as a read-only folder through FUSE. What
// is read through the mount is compared with what `extract` and `convert`
// write. Skipped, saying why, where FUSE is not to be had.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "authoring/pak_writer.h"
#include "tests/host/fault_fixtures.h"
#include "tests/host/faulty_mount.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using authoring::PakMember;

// Bytes that compress badly, so a member spans several FUSE reads.
std::vector<uint8_t> noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

std::vector<PakMember> mixedMembers(size_t count) {
    std::vector<PakMember> members = {
        {"TITLE.LFG", test::lfgOf(1, 64, 32)},
        {"ICON.LF2", test::lf2Of(2)},
        {"BIG.BIN", noise(300'000, 3)},
        {"EMPTY.DAT", {}},
        {"NOTES.TXT", test::bytesOf("a few words\n")},
    };
    for (size_t i = members.size(); i < count; ++i) {
        members.push_back({"P" + std::to_string(i) + ".LFG", test::lfgOf(10 + i, 8, 4)});
    }
    return members;
}

// Every file of a folder and its bytes.
std::map<std::string, std::vector<uint8_t>> filesIn(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = test::readFile(entry.path());
    }
    return files;
}

// The file read with pread in pieces of `piece` bytes from `start`, after
// the bytes before `start` in one piece.
std::vector<uint8_t> readInPieces(const fs::path& file, size_t start, size_t piece) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << file;
    std::vector<uint8_t> bytes(start);
    EXPECT_EQ(::pread(fd, bytes.data(), start, 0), static_cast<ssize_t>(start));
    std::vector<uint8_t> buffer(piece);
    for (off_t at = static_cast<off_t>(start);;) {
        const ssize_t got = ::pread(fd, buffer.data(), piece, at);
        if (got <= 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
        at += got;
    }
    ::close(fd);
    return bytes;
}

class VantorMount : public test::VantorInFolder {
protected:
    void SetUp() override {
        const std::string unavailable = test::fuseUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        fs::create_directory(point());
    }

    fs::path point() const { return dir.path() / "m"; }

    // `vantor mount ARCHIVE m EXTRA...`, mounted, or the test fails.
    std::unique_ptr<test::FuseProcess> mount(const std::string& archive,
                                             const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {VANTOR_TEST_PROGRAM, "mount", write_path(archive),
                                         point().string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        auto process = std::make_unique<test::FuseProcess>(argv, point(), log());
        EXPECT_TRUE(process->mounted()) << process->skipReason();
        return process;
    }

    fs::path log() const { return dir.path() / "mount.log"; }
    std::string logText() const {
        const auto bytes = test::readFile(log());
        return {bytes.begin(), bytes.end()};
    }
    std::string write_path(const std::string& archive) const {
        return fs::path(archive).is_absolute() ? archive : (dir.path() / archive).string();
    }
};

struct ArchiveCase {
    const char* label;
    std::function<std::vector<uint8_t>()> make;
};

void PrintTo(const ArchiveCase& archive, std::ostream* out) { *out << archive.label; }

class VantorMountEveryMember : public VantorMount,
                               public testing::WithParamInterface<ArchiveCase> {};

// Every member, and with --png every picture's PNG, read through the mount
// whole and in odd pieces, equals what extract and convert write; the folder
// lists exactly those files, with their sizes and the archive's time stamp.
TEST_P(VantorMountEveryMember, ServesWhatExtractAndConvertWrite) {
    write("a.pak", GetParam().make());
    ASSERT_EQ(run({"extract", "a.pak", "-o", "stored", "-q"}).status, 0);
    ASSERT_EQ(run({"extract", "a.pak", "--png", "-o", "png", "-q"}).status, 0);
    std::map<std::string, std::vector<uint8_t>> expected = filesIn(dir.path() / "stored");
    for (const auto& [name, bytes] : filesIn(dir.path() / "png")) {
        if (expected.count(name)) continue;
        expected[name] = bytes;
        // The PNG is convert's of the stored picture of the same stem.
        for (const auto& [storedName, storedBytes] : filesIn(dir.path() / "stored")) {
            if (fs::path(storedName).stem() != fs::path(name).stem()) continue;
            const std::string out = "convert-" + name;
            ASSERT_EQ(run({"convert", "stored/" + storedName, "-o", out}).status, 0);
            EXPECT_EQ(read(out), bytes) << name;
        }
    }

    const auto process = mount("a.pak", {"--png"});
    if (!process->mounted()) return;
    struct stat archive {};
    ASSERT_EQ(::stat((dir.path() / "a.pak").c_str(), &archive), 0);
    std::map<std::string, uintmax_t> listed;
    for (const auto& entry : fs::directory_iterator(point())) {
        const std::string name = entry.path().filename().string();
        listed[name] = entry.file_size();
        struct stat seen {};
        ASSERT_EQ(::stat(entry.path().c_str(), &seen), 0);
        EXPECT_EQ(seen.st_mode, S_IFREG | 0444) << name;
        EXPECT_EQ(seen.st_mtime, archive.st_mtime) << name;
    }
    std::map<std::string, uintmax_t> expectedSizes;
    for (const auto& [name, bytes] : expected) expectedSizes[name] = bytes.size();
    EXPECT_EQ(listed, expectedSizes);

    for (const auto& [name, bytes] : expected) {
        EXPECT_EQ(test::readFile(point() / name), bytes) << name;
        EXPECT_EQ(readInPieces(point() / name, std::min<size_t>(3, bytes.size()), 4093), bytes)
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, VantorMountEveryMember,
    testing::Values(
        ArchiveCase{
            "samples",
            [] { return test::readFile(fs::path(VANTOR_TEST_SAMPLES_DIR) / "sample.pak"); }},
        ArchiveCase{"scrambled", [] { return authoring::writeScrambledPak(mixedMembers(40)); }},
        ArchiveCase{"plain", [] { return authoring::writePlainPak(mixedMembers(7)); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Nothing can be changed through the mount.
TEST_F(VantorMount, RefusesEveryWriteAsReadOnly) {
    write("a.pak", authoring::writePlainPak(mixedMembers(6)));
    const auto process = mount("a.pak");
    if (!process->mounted()) return;
    const std::string member = (point() / "NOTES.TXT").string();
    const std::string fresh = (point() / "NEW.TXT").string();
    const struct {
        const char* what;
        std::function<int()> attempt;
    } attempts[] = {
        {"open for writing", [&] { return ::open(member.c_str(), O_WRONLY); }},
        {"create", [&] { return ::open(fresh.c_str(), O_WRONLY | O_CREAT, 0644); }},
        {"truncate", [&] { return ::truncate(member.c_str(), 0); }},
        {"unlink", [&] { return ::unlink(member.c_str()); }},
        {"rename", [&] { return ::rename(member.c_str(), fresh.c_str()); }},
        {"mkdir", [&] { return ::mkdir((point() / "D").c_str(), 0755); }},
        {"chmod", [&] { return ::chmod(member.c_str(), 0644); }},
    };
    for (const auto& attempt : attempts) {
        errno = 0;
        EXPECT_EQ(attempt.attempt(), -1) << attempt.what;
        EXPECT_EQ(errno, EROFS) << attempt.what;
    }
    EXPECT_EQ(test::readFile(member), test::bytesOf("a few words\n"));
}

// However it ends, the mount goes away cleanly and leaves the folder empty.
TEST_F(VantorMount, EndsCleanlyOnUnmountAndOnSignals) {
    write("a.pak", authoring::writePlainPak(mixedMembers(6)));
    const struct {
        const char* how;
        int signal;  // 0: fusermount3 -u
    } endings[] = {{"fusermount3 -u", 0}, {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}};
    for (const auto& ending : endings) {
        const auto process = mount("a.pak");
        if (!process->mounted()) return;
        ASSERT_FALSE(fs::is_empty(point()));
        const int status =
            ending.signal == 0 ? process->unmount() : process->stopWith(ending.signal);
        EXPECT_EQ(status, 0) << ending.how << "\n" << logText();
        EXPECT_FALSE(process->isMountPoint()) << ending.how;
        EXPECT_TRUE(fs::is_empty(point())) << ending.how;
    }
}

// A member that cannot be read (the archive changed under the mount and no
// longer holds it; a picture that does not decode) fails with EIO, once
// opened or on opening; the rest of the folder keeps working.
TEST_F(VantorMount, DamagedMemberGivesEioAndTheMountStaysUp) {
    std::vector<uint8_t> badPicture = test::lfgOf(5, 64, 32);
    badPicture.resize(badPicture.size() / 2);
    const std::vector<PakMember> members = {{"FIRST.TXT", test::bytesOf("first\n")},
                                            {"LAST.BIN", noise(5000, 7)},
                                            {"BAD.LFG", badPicture}};
    write("a.pak", authoring::writePlainPak(members));
    const auto process = mount("a.pak", {"--png"});
    if (!process->mounted()) return;
    // The same layout, LAST.BIN gone: FIRST.TXT stays where it was.
    write("a.pak", authoring::writePlainPak(std::vector<PakMember>{
                       members[0], {"LOST.BIN", noise(5000, 7)}, members[2]}));

    const int fd = ::open((point() / "LAST.BIN").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buffer[64];
    errno = 0;
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EIO);
    ::close(fd);
    errno = 0;
    EXPECT_EQ(::open((point() / "BAD.png").c_str(), O_RDONLY), -1);
    EXPECT_EQ(errno, EIO);

    EXPECT_EQ(test::readFile(point() / "FIRST.TXT"), test::bytesOf("first\n"));
    EXPECT_EQ(test::readFile(point() / "BAD.LFG"), badPicture);
    EXPECT_TRUE(process->isMountPoint());
    const std::string log = logText();
    EXPECT_FALSE(test::linesWith(log, "LAST.BIN").empty()) << log;
    EXPECT_FALSE(test::linesWith(log, "BAD.LFG").empty()) << log;
}

// Members extract would refuse to write are left out, each with a note when
// mounting; the others are served.
TEST_F(VantorMount, LeavesOutMembersExtractRefuses) {
    std::vector<PakMember> members = {{"CON.TXT", {1}}, {"NUL.LFG", test::lfgOf(4)}};
    for (char c = 'A'; c < 'J'; ++c) members.push_back({std::string(1, c) + ".BIN", {1, 2, 3}});
    write("a.pak", authoring::writeScrambledPak(members, {}, authoring::MemberChecks::listable));
    const auto process = mount("a.pak", {"--png"});
    if (!process->mounted()) return;
    const auto served = filesIn(point());
    EXPECT_EQ(served.size(), 9u);
    EXPECT_FALSE(served.count("CON.TXT") || served.count("NUL.LFG") || served.count("NUL.png"));
    EXPECT_EQ(served.at("A.BIN"), (std::vector<uint8_t>{1, 2, 3}));
    const std::string notes = logText();
    EXPECT_EQ(test::linesWith(notes, "CON.TXT").size(), 1u) << notes;
    EXPECT_EQ(test::linesWith(notes, "NUL.LFG").size(), 1u) << notes;
}

// What cannot be mounted is refused in one line before anything is mounted.
TEST_F(VantorMount, RefusesBeforeMounting) {
    write("a.pak", authoring::writePlainPak(mixedMembers(6)));
    write("junk.pak", test::bytesOf("not an archive at all"));
    write("file", test::bytesOf("x"));
    fs::create_directory(dir.path() / "full");
    write("full/x", test::bytesOf("x"));
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"mount", "missing.pak", "m"}, "missing.pak: no such file"},
        {{"mount", "junk.pak", "m"}, "junk.pak: "},
        {{"mount", "a.pak", "full"}, "full: not an empty folder"},
        {{"mount", "a.pak", "file"}, "file: not a folder"},
        {{"mount", "a.pak", "nowhere"}, "nowhere: no such folder"},
    };
    for (const auto& refused : cases) {
        const test::Run result = run(refused.args);
        EXPECT_EQ(result.status, 1) << refused.says;
        EXPECT_EQ(test::linesWith(result.err, "vantor: ").size(), 1u) << result.err;
        EXPECT_NE(result.err.find(refused.says), std::string::npos) << result.err;
        EXPECT_TRUE(fs::is_empty(point()));
    }
}

}  // namespace
}  // namespace vantor
