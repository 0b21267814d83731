// Archives packed again to the same bytes: pack derives the key from the
// members or takes it from --key, list and info tell the layout and the key,
// and pack --like takes layout, key and member order from an original.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>

#include "authoring/pak_writer.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

using authoring::PakKey;
using authoring::PakLayout;
using authoring::PakMember;

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The "key" an --json line reports, or nothing.
std::optional<std::string> reportedKey(const std::string& json) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"key\": \"([^\"]*)\""))) return std::nullopt;
    return match[1].str();
}

std::string reportedLayout(const std::string& json) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"layout\": \"([^\"]*)\""))) return {};
    return match[1].str();
}

struct Original {
    const char* what;
    PakLayout layout;
    std::vector<PakMember> members;
};

// Both layouts, members of several sizes, an empty one among them, in an
// order no sorting gives; plain names in mixed case, as game files have them.
std::vector<Original> originals() {
    std::vector<PakMember> scrambled;
    for (const char* name :
         {"TOWN.LFG", "A.BIN", "ZED.TXT", "EMPTY.DAT", "MUSIC.MID", "B.BIN", "CASTLE.LF2", "X1.X  ",
          "README.   ", "NOTE.TXT", "LAST.BIN", "M.M M"}) {
        const std::string text(std::string(name).size() * 37 % 500, name[0]);
        scrambled.push_back({name, std::string(name) == "EMPTY.DAT" ? std::vector<uint8_t>{}
                                                                    : bytesOf(text + name)});
    }
    std::vector<PakMember> plain = {
        {"title.lfg", bytesOf("title")}, {"Data1.BIN", bytesOf("data")}, {"ZZZZZ", {}}};
    return {{"scrambled", PakLayout::scrambled, scrambled}, {"plain", PakLayout::plain, plain}};
}

constexpr PakKey kOriginalKey{0x5A, 0x00, 0xFF, 0x13, 0x80, 0x7F, 0x01, 0xC3, 0x3C, 0x99, 0x42};

std::vector<uint8_t> pakOf(const Original& original) {
    return authoring::writePak(original.layout, original.members, kOriginalKey);
}

class RoundTripArchives : public test::VantorInFolder {
protected:
    // Eleven files, the fewest the scrambled layout takes, in lower case.
    std::vector<std::string> elevenFiles() const {
        std::vector<std::string> files;
        for (int i = 0; i < 11; ++i) {
            files.push_back("file" + std::to_string(10 + i) + ".bin");
            write(files.back(), bytesOf(std::to_string(i)));
        }
        return files;
    }
    // As pack stores the eleven files in the scrambled layout.
    static std::vector<PakMember> elevenMembers() {
        std::vector<PakMember> members;
        for (int i = 0; i < 11; ++i)
            members.push_back(
                {"FILE" + std::to_string(10 + i) + ".BIN", bytesOf(std::to_string(i))});
        return members;
    }
    std::vector<std::string> with(std::vector<std::string> args,
                                  const std::vector<std::string>& more) const {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// The derived key is fixed by the members alone: the expected value is the
// documented digest, worked out apart from vantor.
TEST_F(RoundTripArchives, PackGivesTheSameBytesEveryRunAndReportsItsKey) {
    const std::vector<std::string> files = elevenFiles();
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* layout;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"derived key", {}, "scrambled", "9084679ea23c5189a91b8f"},
        {"given key", {"--key", "00112233445566778899AA"}, "scrambled", "00112233445566778899aa"},
        {"plain layout", {"--plain"}, "plain", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* output : {"one.pak", "two.pak"}) {
            const auto pack =
                run(with(with({"pack", "-f"}, files), with(c.options, {"-o", output})));
            ASSERT_EQ(pack.status, 0) << pack.err;
        }
        EXPECT_EQ(read("one.pak"), read("two.pak"));
        for (const char* command : {"list", "info"}) {
            const auto json = run({command, "--json", "one.pak"});
            ASSERT_EQ(json.status, 0) << json.err;
            EXPECT_EQ(reportedLayout(json.out), c.layout) << command;
            EXPECT_EQ(reportedKey(json.out), c.key) << command;
        }
        if (c.key) {
            const PakKey key = [&] {
                PakKey k;
                for (size_t i = 0; i < k.size(); ++i)
                    k[i] = static_cast<uint8_t>(std::stoi(c.key->substr(2 * i, 2), nullptr, 16));
                return k;
            }();
            EXPECT_EQ(read("one.pak"), authoring::writeScrambledPak(elevenMembers(), key));
        }
    }
    const std::string help = run({"pack", "--help"}).out;
    EXPECT_NE(help.find("the first 11 bytes of the SHA-256 digest"), std::string::npos) << help;
}

TEST_F(RoundTripArchives, KeyAndLikeRefuseWhatTheyCannotMean) {
    const std::vector<std::string> files = elevenFiles();
    write("orig.pak", authoring::writeScrambledPak(elevenMembers()));
    const std::vector<std::vector<std::string>> mistakes = {
        {"--key", "0011"},
        {"--key", "00112233445566778899AA0"},
        {"--key", "00112233445566778899AG"},
        {"--key", "00112233445566778899AA", "--plain"},
        {"--like", "orig.pak", "--key", "00112233445566778899AA"},
        {"--like", "orig.pak", "--plain"},
    };
    for (const auto& options : mistakes) {
        SCOPED_TRACE(testing::PrintToString(options));
        const auto result = run(with(with({"pack"}, files), with(options, {"-o", "out.pak"})));
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_FALSE(exists("out.pak"));
    }
}

// extract then pack --like gives the original back, whether pack reads the
// folder or the files named in another order, and matches a file whose name
// differs from its member's only in case.
TEST_F(RoundTripArchives, PackLikeAnUnchangedExtractionGivesTheOriginalBack) {
    for (const Original& original : originals()) {
        SCOPED_TRACE(original.what);
        const std::string folder = std::string(original.what) + "-out";
        write("orig.pak", pakOf(original));
        const auto extract = run({"extract", "orig.pak", "-o", folder, "-q"});
        ASSERT_EQ(extract.status, 0) << extract.err;

        std::vector<std::string> reversed;
        for (const PakMember& m : original.members)
            reversed.insert(reversed.begin(), folder + "/" + m.name);
        const std::filesystem::path first = dir.path() / folder / original.members[1].name;
        std::string renamed = original.members[1].name;
        std::ranges::transform(renamed, renamed.begin(), [](char c) {
            return static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
        });
        for (const auto& inputs : {std::vector<std::string>{folder}, reversed}) {
            const auto pack =
                run(with({"pack", "--like", "orig.pak", "-f", "-o", "back.pak"}, inputs));
            ASSERT_EQ(pack.status, 0) << pack.err;
            EXPECT_EQ(read("back.pak"), read("orig.pak"));
        }
        std::filesystem::rename(first, first.parent_path() / renamed);
        const auto pack = run({"pack", "--like", "orig.pak", folder, "-f", "-o", "back.pak"});
        ASSERT_EQ(pack.status, 0) << pack.err;
        EXPECT_EQ(read("back.pak"), read("orig.pak"));
    }
}

// A member without a file, a file without a member and a member two files
// match ignoring case are each one line naming it, and nothing is written.
TEST_F(RoundTripArchives, PackLikeRefusesFilesThatDoNotMatchTheMembers) {
    const Original original = originals().front();
    write("orig.pak", pakOf(original));
    struct Case {
        const char* what;
        std::vector<std::string> leftOut;
        std::vector<std::string> added;
        std::string message;
    };
    const Case cases[] = {
        {"member without a file",
         {"ZED.TXT"},
         {},
         "vantor: orig.pak: member \"ZED.TXT\" has no file"},
        {"file without a member", {}, {"ZED2.TXT"}, "vantor: in/ZED2.TXT: no member of orig.pak"},
        {"member two files match ignoring case",
         {"ZED.TXT"},
         {"zed.txt", "Zed.txt"},
         "vantor: orig.pak: member \"ZED.TXT\" matches both in/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path() / "in");
        std::filesystem::create_directory(dir.path() / "in");
        for (const PakMember& m : original.members) {
            if (std::ranges::find(c.leftOut, m.name) == c.leftOut.end())
                write("in/" + m.name, m.bytes);
        }
        for (const std::string& name : c.added) write("in/" + name, bytesOf(name));
        const auto result = run({"pack", "--like", "orig.pak", "in", "-o", "out.pak"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(exists("out.pak"));
    }

    // An original that is not an archive of either layout.
    write("notes.txt", bytesOf("notes on the archive"));
    const auto result = run({"pack", "--like", "notes.txt", "in", "-o", "out.pak"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "vantor: notes.txt: not a PAK archive: no magic, and no count a plain "
              "one has\n");
    EXPECT_FALSE(exists("out.pak"));
}

// Shift-JIS names as the game writes them: タイトル (title), 画像 (picture),
// ア, and ｶﾅ in half-width katakana. The second byte of ト is 'g'.
const std::string kTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B";
const std::string kPicture = "\x89\xE6\x91\x9C";
const std::string kA = "\x83\x41";
const std::string kKana = "\xB6\xC5";

// The scrambled listing folds 'a' to 'z' in every byte: pack keeps a name
// with bytes of 0x80 and above as it is and refuses it when the listing
// would show other bytes, while pure-ASCII names are still upper-cased.
TEST_F(RoundTripArchives, PackRefusesNamesTheScrambledListingWouldChange) {
    std::vector<std::string> files = elevenFiles();
    struct Case {
        std::string file;
        std::string member;  // as listed; empty: refused
        std::string message;
        std::string shown = {};  // in the table
    };
    const Case cases[] = {
        {"low.bin", "LOW.BIN", "", "LOW.BIN"},
        {kPicture + ".LF2", kPicture + ".LF2", "", "画像.LF2"},
        {kA + "." + kKana + "X", kA + "." + kKana + "X", "", "ア.ｶﾅX"},
        {kTitle + ".LFG", "",
         "its name \"\\x83^\\x83C\\x83g\\x83\\x8B.LFG\" has bytes of 0x80 or above, so pack "
         "keeps it as it is, and lower-case letters, which the scrambled listing would show as "
         "\"\\x83^\\x83C\\x83G\\x83\\x8B.LFG\": rename the file"},
        {kA + ".lfg", "", "which the scrambled listing would show as \"\\x83A.LFG\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, bytesOf("member"));
        const auto pack = run(with(with({"pack"}, files), {c.file, "-o", "out.pak"}));
        if (c.member.empty()) {
            EXPECT_EQ(pack.status, 1);
            EXPECT_NE(pack.err.find(c.message), std::string::npos) << pack.err;
            EXPECT_EQ(std::count(pack.err.begin(), pack.err.end(), '\n'), 1) << pack.err;
            EXPECT_FALSE(exists("out.pak"));
            continue;
        }
        ASSERT_EQ(pack.status, 0) << pack.err;
        const auto member = run({"extract", "out.pak", c.member, "-o", "-"});
        EXPECT_EQ(member.status, 0) << member.err;
        EXPECT_EQ(member.out, "member");
        EXPECT_NE(run({"list", "out.pak"}).out.find("\n" + c.shown + " "), std::string::npos);
        std::filesystem::remove(dir.path() / "out.pak");
    }
}

// Names past the 72 entries recognition examines may hold any bytes, which
// the plain listing shows as they were packed: the table and the JSON show
// what decodes as Shift-JIS decoded, and the JSON carries the bytes too.
TEST_F(RoundTripArchives, ShiftJisNamesAreShownDecodedWhereTheyDecode) {
    struct Name {
        std::string bytes;
        std::string shown;  // in the table
        std::string json;   // the member's name fields
    };
    const Name names[] = {
        {kTitle + ".lfg", "タイトル.lfg",
         "\"name\": \"タイトル.lfg\", \"bytes\": \"835e83438367838b2e6c6667\""},
        {kKana + ".BIN", "ｶﾅ.BIN", "\"name\": \"ｶﾅ.BIN\", \"bytes\": \"b6c52e42494e\""},
        {"\x8A\xBF\x8E\x9A.TXT", "漢字.TXT",
         "\"name\": \"漢字.TXT\", \"bytes\": \"8abf8e9a2e545854\""},
        {"BAD\x81.BIN", "BAD\\x81.BIN",
         "\"name\": \"BAD\\u0081.BIN\", \"bytes\": \"424144812e42494e\""},
        {"END" + kA + "\x88", "ENDア\\x88",
         "\"name\": \"ENDア\\u0088\", \"bytes\": \"454e448341"
         "88\""},
        {"PLAIN.BIN", "PLAIN.BIN", "\"name\": \"PLAIN.BIN\", \"position\""},
    };
    std::vector<PakMember> members;
    for (int i = 0; i < 72; ++i) members.push_back({"FILE" + std::to_string(100 + i), {}});
    for (const Name& name : names) members.push_back({name.bytes, bytesOf(name.bytes)});
    write("names.pak", authoring::writePlainPak(members));
    const auto table = run({"list", "names.pak"});
    const auto json = run({"list", "--json", "names.pak"});
    ASSERT_EQ(table.status, 0) << table.err;
    ASSERT_EQ(json.status, 0) << json.err;
    for (const Name& name : names) {
        SCOPED_TRACE(name.shown);
        EXPECT_NE(table.out.find("\n" + name.shown + " "), std::string::npos) << table.out;
        EXPECT_NE(json.out.find("{" + name.json), std::string::npos) << json.out;
        const auto member = run({"extract", "names.pak", name.bytes, "-o", "-"});
        EXPECT_EQ(member.out, name.bytes) << member.err;
    }
}

}  // namespace
}  // namespace vantor
