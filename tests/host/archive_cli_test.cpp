// vantor on damaged archives, forgiving member selection and pictures that
// do not decode, run as a user runs it on archives the authoring library
// makes and the tests then damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "pak/pak_layout.h"
#include "tests/host/run_vantor.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

using authoring::PakMember;

enum class Layout { scrambled, plain };

std::vector<PakMember> numberedMembers(size_t count) {
    std::vector<PakMember> members;
    for (size_t i = 0; i < count; ++i) {
        const std::string name = "M" + std::to_string(1000 + i) + ".BIN";
        members.push_back({name, std::vector<uint8_t>(20 + i, static_cast<uint8_t>(i))});
    }
    return members;
}

std::vector<uint8_t> pakOf(Layout layout, const std::vector<PakMember>& members) {
    return layout == Layout::plain ? authoring::writePlainPak(members)
                                   : authoring::writeScrambledPak(members);
}

// Where member i's directory entry starts.
size_t entryAt(Layout layout, const std::vector<uint8_t>& pak, size_t count, size_t i) {
    if (layout == Layout::plain) return sizeof(pak::PlainHead) + i * sizeof(pak::PlainEntry);
    return pak.size() - count * sizeof(pak::ScrambledEntry) + i * sizeof(pak::ScrambledEntry);
}

// Adds delta to the little-endian u32 at `at`. The scrambled layout adds its
// key byte by byte, so adding to a scrambled byte adds to the plain one too.
void addToByte(std::vector<uint8_t>& pak, size_t at, int delta) {
    pak[at] = static_cast<uint8_t>(pak[at] + delta);
}

class ArchiveCli : public test::VantorInFolder {
protected:
    std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }
};

// Damage that moves a scrambled directory (any change of length) or puts a
// member where no member can be is named on one line by list, info and
// extract, which exit 1; with --keep-going, list shows and extract takes
// exactly the sound members, and the run still exits 1.
TEST_F(ArchiveCli, DamagedArchivesAreNeverReportedAsSound) {
    constexpr size_t kMembers = 12;
    constexpr size_t kManyMembers = 80;  // plain names past the 72nd escape recognition
    const auto cutByOne = [](Layout, std::vector<uint8_t>& pak, size_t) { pak.pop_back(); };
    const auto extendByFive = [](Layout, std::vector<uint8_t>& pak, size_t) {
        pak.insert(pak.end(), 5, 0x5A);
    };
    // Member 3's position pushed 2 GiB further on.
    const auto farPosition = [](Layout layout, std::vector<uint8_t>& pak, size_t count) {
        const size_t position = layout == Layout::plain ? offsetof(pak::PlainEntry, position)
                                                        : offsetof(pak::ScrambledEntry, position);
        addToByte(pak, entryAt(layout, pak, count, 3) + position + 3, 0x80);
    };
    // Scrambled: the last member moved 256 bytes on (from 285, so nothing
    // carries), into the directory but still inside the file.
    const auto lastOnDirectory = [](Layout layout, std::vector<uint8_t>& pak, size_t count) {
        addToByte(
            pak,
            entryAt(layout, pak, count, count - 1) + offsetof(pak::ScrambledEntry, position) + 1,
            1);
    };
    // Plain: member 3's position moved onto the directory.
    const auto positionOnDirectory = [](Layout layout, std::vector<uint8_t>& pak, size_t count) {
        const size_t at = entryAt(layout, pak, count, 3) + offsetof(pak::PlainEntry, position);
        std::fill_n(pak.begin() + static_cast<ptrdiff_t>(at), 4, 0);
        pak[at] = sizeof(pak::PlainHead);
    };
    // Plain: member 75's name becomes empty, its first byte a zero. Scrambled:
    // the first name byte becomes a space, so the formatted name has no name
    // characters.
    const auto badName = [](Layout layout, std::vector<uint8_t>& pak, size_t count) {
        if (layout == Layout::plain) {
            pak[entryAt(layout, pak, count, 75)] = 0;
        } else {
            addToByte(pak, entryAt(layout, pak, count, 75), ' ' - 'M');
        }
    };

    // A moved directory lists noise: positions that fit nothing.
    const std::string kGarbled = "[0-9]+ of 12 members lie outside the file";
    const struct Case {
        std::string label;
        Layout layout;
        size_t members;
        std::function<void(Layout, std::vector<uint8_t>&, size_t)> damage;
        std::string detail;           // a regular expression; empty: the archive is still sound
        std::vector<size_t> damaged;  // members a --keep-going run leaves out; empty: all
    } cases[] = {
        {"scrambled cut by one byte", Layout::scrambled, kMembers, cutByOne, kGarbled, {}},
        {"scrambled extended by five bytes",
         Layout::scrambled,
         kMembers,
         extendByFive,
         kGarbled,
         {}},
        {"scrambled, last member moved onto the directory",
         Layout::scrambled,
         kMembers,
         lastOnDirectory,
         "1 of 12 members lie outside the file",
         {11}},
        {"scrambled, one position far past the end",
         Layout::scrambled,
         kMembers,
         farPosition,
         "1 of 12 members lie outside the file",
         {3}},
        {"scrambled, one name without name characters",
         Layout::scrambled,
         kManyMembers,
         badName,
         "1 of 80 members have names the layout cannot hold",
         {75}},
        {"plain cut by one byte",
         Layout::plain,
         kMembers,
         cutByOne,
         "1 of 12 members lie outside the file",
         {11}},
        {"plain, one position far past the end",
         Layout::plain,
         kMembers,
         farPosition,
         "1 of 12 members lie outside the file",
         {3}},
        {"plain, one position on the directory",
         Layout::plain,
         kMembers,
         positionOnDirectory,
         "1 of 12 members lie outside the file",
         {3}},
        {"plain, one name with a space",
         Layout::plain,
         kManyMembers,
         badName,
         "1 of 80 members have names the layout cannot hold",
         {75}},
        // Bytes after a plain archive's last member move nothing it lists.
        {"plain extended by five bytes", Layout::plain, kMembers, extendByFive, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<PakMember> members = numberedMembers(c.members);
        std::vector<uint8_t> pak = pakOf(c.layout, members);
        c.damage(c.layout, pak, c.members);
        write("a.pak", pak);
        std::filesystem::remove_all(dir.path() / "out");

        const std::regex damageLine("vantor: a\\.pak: damaged or truncated archive \\(" + c.detail +
                                    "\\)\n");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list", "a.pak"}, std::vector<std::string>{"info", "a.pak"},
              std::vector<std::string>{"extract", "a.pak", "-o", "out"}}) {
            SCOPED_TRACE(args[0]);
            const auto result = run(args);
            if (c.detail.empty()) {
                EXPECT_EQ(result.status, 0) << result.err;
                continue;
            }
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(std::regex_match(result.err, damageLine)) << result.err;
            EXPECT_EQ(result.out.find(".BIN"), std::string::npos) << "nothing listed";
        }
        if (c.detail.empty()) continue;
        EXPECT_FALSE(exists("out") && !filesIn("out").empty()) << "nothing extracted";

        std::vector<std::string> sound;
        if (!c.damaged.empty()) {
            for (size_t i = 0; i < members.size(); ++i) {
                if (std::ranges::find(c.damaged, i) == c.damaged.end()) {
                    sound.push_back(members[i].name);
                }
            }
        }
        const auto listed = run({"list", "a.pak", "--keep-going"});
        EXPECT_EQ(listed.status, 1);
        EXPECT_TRUE(std::regex_search(listed.err, damageLine)) << listed.err;
        for (const std::string& name : sound) {
            EXPECT_NE(listed.out.find(name), std::string::npos) << name;
        }
        EXPECT_NE(listed.out.find(std::to_string(sound.size()) + " members\n"), std::string::npos)
            << listed.out;

        const auto extracted = run({"extract", "a.pak", "-o", "out", "--keep-going"});
        EXPECT_EQ(extracted.status, 1);
        EXPECT_TRUE(std::regex_search(extracted.err, damageLine)) << extracted.err;
        EXPECT_EQ(exists("out") ? filesIn("out") : std::vector<std::string>{}, sound);
        for (size_t i = 0; i < members.size(); ++i) {
            if (std::ranges::find(sound, members[i].name) == sound.end()) continue;
            EXPECT_EQ(read("out/" + members[i].name), members[i].bytes) << members[i].name;
        }
    }
}

// Names are found forgivingly: exact first, then ignoring case when that
// finds one member, patterns select every match, a member named twice comes
// out once, and a name that selects nothing is refused before anything is
// written, with the closest names suggested.
TEST_F(ArchiveCli, ExtractSelectsMembersForgivingly) {
    std::vector<PakMember> scrambled = numberedMembers(10);
    scrambled.push_back({"TOWN.LFG", {1, 2, 3}});
    scrambled.push_back({"TOWN2.LFG", {4, 5}});
    scrambled.push_back({"HOUSE.LF2", {6}});
    write("s.pak", authoring::writeScrambledPak(scrambled));
    // The plain layout keeps case, so two names can differ only in it.
    write("p.pak", authoring::writePlainPak(std::vector<PakMember>{
                       {"abcde.bin", {7}}, {"ABCDE.BIN", {8}}, {"Other.bin", {9}}}));

    const struct {
        std::vector<std::string> args;
        std::vector<std::string> extracted;  // when it succeeds
        std::string error;                   // when it fails
    } cases[] = {
        {{"s.pak", "TOWN.LFG"}, {"TOWN.LFG"}, ""},
        {{"s.pak", "town.lfg"}, {"TOWN.LFG"}, ""},
        {{"s.pak", "*.LFG"}, {"TOWN.LFG", "TOWN2.LFG"}, ""},
        {{"s.pak", "*.lf?"}, {"HOUSE.LF2", "TOWN.LFG", "TOWN2.LFG"}, ""},
        {{"s.pak", "T?WN.LFG", "HOUSE.LF2"}, {"HOUSE.LF2", "TOWN.LFG"}, ""},
        {{"s.pak", "TOWN.LFG", "town.lfg", "*.LFG"}, {"TOWN.LFG", "TOWN2.LFG"}, ""},
        {{"s.pak", "TOWM.LFG"},
         {},
         "vantor: s.pak: TOWM.LFG: no such member (did you mean TOWN.LFG, TOWN2.LFG?)\n"},
        {{"s.pak", "HOUSE.LF2", "HOUS.LF2"},
         {},
         "vantor: s.pak: HOUS.LF2: no such member (did you mean HOUSE.LF2?)\n"},
        {{"s.pak", "ZZZZZZZZ.QQQ"}, {}, "vantor: s.pak: ZZZZZZZZ.QQQ: no such member\n"},
        {{"s.pak", "*.GIF"}, {}, "vantor: s.pak: *.GIF: no member matches\n"},
        {{"p.pak", "abcde.bin"}, {"abcde.bin"}, ""},
        {{"p.pak", "ABCDE.BIN"}, {"ABCDE.BIN"}, ""},
        {{"p.pak", "other.BIN"}, {"Other.bin"}, ""},
        {{"p.pak", "Abcde.bin"},
         {},
         "vantor: p.pak: Abcde.bin: matches several members when case is ignored (abcde.bin, "
         "ABCDE.BIN): give the exact name\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::filesystem::remove_all(dir.path() / "out");
        std::vector<std::string> args = {"extract"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", "out"});
        const auto result = run(args);
        if (!c.error.empty()) {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, c.error);
            EXPECT_FALSE(exists("out") && !filesIn("out").empty()) << "nothing extracted";
            continue;
        }
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(filesIn("out"), c.extracted);
        const auto& all = c.args[0] == "s.pak" ? scrambled : std::vector<PakMember>{};
        for (const PakMember& m : all) {
            if (exists("out/" + m.name)) {
                EXPECT_EQ(read("out/" + m.name), m.bytes) << m.name;
            }
        }
    }
}

// With --png or --bmp, a picture member that does not decode is written as
// stored, under its own name, and reported on a line of its own; the other
// members still come out, and the run exits 1.
TEST_F(ArchiveCli, PictureThatDoesNotDecodeIsKeptAsStored) {
    authoring::LfgImage image;
    image.width = 16;
    image.height = 8;
    image.scan = authoring::ScanOrder::rows;
    for (uint32_t i = 0; i < image.width * image.height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(i % 16));
    }
    const std::vector<uint8_t> good = authoring::writeLfg(image);
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 10);
    std::vector<PakMember> members = numberedMembers(10);
    members.push_back({"GOOD.LFG", good});
    members.push_back({"CUT.LFG", cut});
    write("a.pak", authoring::writeScrambledPak(members));

    for (const std::string format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        std::filesystem::remove_all(dir.path() / "out");
        const auto result = run({"extract", "a.pak", "-o", "out", "--" + format});
        EXPECT_EQ(result.status, 1);
        const std::string kept = (std::filesystem::path("out") / "CUT.LFG").string();
        EXPECT_EQ(result.err,
                  "vantor: a.pak: CUT.LFG: corrupt or truncated LFG picture; written "
                  "as stored to " +
                      kept + "\n");
        EXPECT_EQ(read("out/CUT.LFG"), cut);
        EXPECT_TRUE(exists("out/GOOD." + format));
        EXPECT_FALSE(exists("out/CUT." + format));
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(read("out/" + members[i].name), members[i].bytes) << members[i].name;
        }
    }
}

}  // namespace
}  // namespace vantor
