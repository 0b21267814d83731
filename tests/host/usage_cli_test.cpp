// vantor's manners on the command line: usage errors in one line and a hint,
// messages in words naming the user's path, pack refusing what extract would
// refuse, and the outputs scripts read (--json, --quiet).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "tests/host/run_vantor.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

using authoring::PakMember;

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Builds an 8 by 2 LFG placed at left 16, top 3, whose 16 pixels take the values 0 to 15 once
// each; the JSON test expects exactly these numbers back, with 16 colors and a depth of 4, and its
// scan order as the one passed in.
std::vector<uint8_t> smallLfg(authoring::ScanOrder scan) {
    authoring::LfgImage image;
    image.left = 16;
    image.top = 3;
    image.width = 8;
    image.height = 2;
    image.scan = scan;
    for (uint8_t i = 0; i < 16; ++i) image.pixels.push_back(i);
    return authoring::writeLfg(image);
}

// Builds a 3 by 2 LF2 whose pixels use only indices 0 to 2, with `colors` palette entries that are
// all {1, 2, 3}; the JSON test passes 5 and expects "colors": 5, so the count reported follows the
// palette size, not the distinct pixels.
std::vector<uint8_t> smallLf2(size_t colors) {
    authoring::Lf2Image image;
    image.palette.resize(colors, {1, 2, 3});
    image.width = 3;
    image.height = 2;
    image.pixels = {0, 1, 2, 2, 1, 0};
    return authoring::writeLf2(image);
}

std::vector<PakMember> members(size_t count) {
    std::vector<PakMember> list;
    for (size_t i = 0; i < count; ++i) {
        list.push_back({"FILE" + std::to_string(10 + i) + ".BIN", bytesOf(std::to_string(i))});
    }
    return list;
}

// Every test here gets a fresh private folder from VantorInFolder, so files written by one test
// never meet another.
class VantorUsage : public test::VantorInFolder {};

TEST_F(VantorUsage, MistakesOnTheCommandLineGetOneLineAHintAndStatusTwo) {
    // Options given before the command are expected to get the general hint, and those after it
    // the command's own hint; in the "--plugin-dir list" case, "list" is expected to be taken as
    // the folder and leave no command.
    const struct {
        std::vector<std::string> args;
        std::string message;
        std::string hint;
    } cases[] = {
        {{}, "no command given", "vantor --help"},
        {{"frobnicate"}, "unknown command 'frobnicate'", "vantor --help"},
        {{"-V"}, "unknown option '-V'", "vantor --help"},
        {{"--plugin-dir", "plugins", "--frob", "list"}, "unknown option '--frob'", "vantor --help"},
        {{"--plugin-dir", "list"}, "no command given", "vantor --help"},
        {{"extract"}, "ARCHIVE is required", "vantor extract --help"},
        {{"extract", "a.pak", "--bogus"}, "unknown option '--bogus'", "vantor extract --help"},
        {{"list", "a.pak", "b.pak"}, "unexpected argument 'b.pak'", "vantor list --help"},
        {{"extract", "a.pak", "-j", "0"},
         "--jobs: wants a whole number from 1 up, not 0",
         "vantor extract --help"},
        {{"convert", "a.lfg", "--jobs=many"},
         "--jobs: wants a whole number from 1 up, not 'many'",
         "vantor convert --help"},
        {{"convert", "a.lfg", "-j", "99999999999999999999"},
         "--jobs: wants a whole number from 1 up, not '99999999999999999999'",
         "vantor convert --help"},
        {{"extract", "a.pak", "--png-level", "10"},
         "--png-level: wants a whole number from 0 to 9, not 10",
         "vantor extract --help"},
        {{"convert", "a.lfg", "--format", "gif"},
         "--format: wants png or bmp, not 'gif'",
         "vantor convert --help"},
        {{"encode", "a.png", "-o", "a.lfg", "--scan", "diagonal"},
         "--scan: wants rows or columns, not 'diagonal'",
         "vantor encode --help"},
        {{"extract", "a.pak", "--png", "--bmp"}, "--png excludes --bmp", "vantor extract --help"},
        {{"pack", "a.bin"}, "--output is required", "vantor pack --help"},
    };
    // Each mistake must give status 2, exactly two lines on stderr ("vantor: " and the message,
    // then the hint in quotes), and nothing on stdout.
    for (const auto& c : cases) {
        // All cases share one loop, so the arguments are printed with any failure to tell which
        // case broke.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "vantor: " + c.message + "\nsee '" + c.hint + "'\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(VantorUsage, HelpGivesDefaultsInWordsAndFormatTakesEitherCase) {
    const auto convert = run({"convert", "--help"});
    EXPECT_EQ(convert.status, 0);
    for (const char* shown : {"--png-level 0-9", "(default: 6)", "--format png|bmp", "either case",
                              "-j,--jobs N", "one per processor", "-q,--quiet"}) {
        EXPECT_NE(convert.out.find(shown), std::string::npos) << shown;
    }
    const auto encode = run({"encode", "--help"});
    EXPECT_NE(encode.out.find("--scan rows|columns"), std::string::npos);
    EXPECT_NE(encode.out.find("(default: as the PNG records, else rows)"), std::string::npos);
    // The two help texts checked above must say ranges and defaults in words; none of these three
    // texts may hold the raw type tokens listed here.
    for (const auto& help : {convert.out, encode.out, run({"extract", "--help"}).out}) {
        for (const char* jargon : {"UINT", "POSITIVE", "INT:", "TEXT:{"}) {
            EXPECT_EQ(help.find(jargon), std::string::npos) << jargon << " in\n" << help;
        }
    }

    write("a.lfg", smallLfg(authoring::ScanOrder::rows));
    // All three spellings write the same a.bmp, so -f goes with each run; a BMP file starts with
    // 'B' where a PNG does not, which tells which format was chosen.
    for (const char* format : {"BMP", "Bmp", "bmp"}) {
        SCOPED_TRACE(format);
        const auto result = run({"convert", "a.lfg", "--format", format, "-o", "a.bmp", "-f"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(test::readFile(dir.path() / "a.bmp").at(0), 'B');
    }
}

TEST_F(VantorUsage, ProblemsWithInputsAreSaidInWordsNamingThePath) {
    // A real folder, to be passed where every command wants a file.
    std::filesystem::create_directory(dir.path() / "folder");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"info", "folder"}, "vantor: folder: is a folder\n"},
        {{"list", "folder"}, "vantor: folder: is a folder\n"},
        {{"extract", "folder"}, "vantor: folder: is a folder\n"},
        {{"convert", "folder", "-o", "x.png"}, "vantor: folder: is a folder\n"},
        {{"encode", "folder", "-o", "x.lfg"}, "vantor: folder: is a folder\n"},
        {{"pack", "--plain", "folder", "-o", "x.pak"}, "vantor: folder: is a folder\n"},
        {{"info", "missing"}, "vantor: missing: no such file\n"},
        {{"list", "missing"}, "vantor: missing: no such file\n"},
        {{"encode", "missing", "-o", "x.lfg"}, "vantor: missing: no such file\n"},
        {{"pack", "--plain", "missing", "-o", "x.pak"}, "vantor: missing: no such file\n"},
    };
    // Input problems give status 1, not the usage status 2, and exactly the one line naming the
    // path as the user typed it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
    }
    // No failed run may leave its output file behind.
    for (const char* output : {"x.png", "x.lfg", "x.pak"}) EXPECT_FALSE(exists(output)) << output;
}

// Root writes anywhere: there the case cannot arise.
TEST_F(VantorUsage, AnUnwritableOutputFolderIsNamedNotTheWorkingFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root is never refused";
    // Eleven members, the least the scrambled layout takes, so this archive is valid and only the
    // output folder can fail.
    write("a.pak", authoring::writeScrambledPak(members(11)));
    std::filesystem::create_directory(dir.path() / "locked");
    // Read and search rights only: the folder can be entered and listed but nothing can be created
    // in it.
    std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    const auto result = run({"extract", "a.pak", "-o", "locked"});
    // Rights are restored at once, before any check, so the temporary folder can still be removed
    // when the test ends.
    std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(result.status, 1);
    // The message must name the folder given to -o.
    EXPECT_EQ(result.err, "vantor: locked: permission denied\n");
}

TEST_F(VantorUsage, PackRefusesWhatExtractCouldNotTakeBackAndSaysWhatWould) {
    // members(12) puts FILE10.BIN to FILE21.BIN in the folder, so FILE21.BIN is there but never
    // packed.
    for (const PakMember& m : members(12)) write(m.name, m.bytes);
    std::filesystem::create_directory(dir.path() / "other");
    // Two paths whose last part clashes with FILE10.BIN and FILE11.BIN; the lower-case one is
    // expected to give the member name "FILE11.BIN", so member names are compared in upper case.
    write("other/FILE10.BIN", bytesOf("same name"));
    write("other/file11.bin", bytesOf("same name once in upper case"));
    // Names that fail the scrambled layout for different reasons: no extension, a two-letter
    // extension, and a space.
    write("README", bytesOf("no extension"));
    write("A.BM", bytesOf("a short extension"));
    write("with space.bin", bytesOf("a space"));

    // Exactly the eleven the scrambled layout needs, so adding a twelfth file makes each case fail
    // on that file alone and never on the count.
    const std::vector<std::string> eleven = {"FILE10.BIN", "FILE11.BIN", "FILE12.BIN", "FILE13.BIN",
                                             "FILE14.BIN", "FILE15.BIN", "FILE16.BIN", "FILE17.BIN",
                                             "FILE18.BIN", "FILE19.BIN", "FILE20.BIN"};
    const auto elevenAnd = [&](const std::string& file) {
        std::vector<std::string> args = {"pack", "-o", "out.pak"};
        args.insert(args.end(), eleven.begin(), eleven.end());
        args.push_back(file);
        return args;
    };
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"pack", "FILE10.BIN", "FILE11.BIN", "-o", "out.pak"},
         "vantor: out.pak: the scrambled layout needs at least 11 files to carry its key, and 2 "
         "were given: add files, or pack with --plain\n"},
        {elevenAnd("other/FILE10.BIN"),
         "vantor: other/FILE10.BIN: its member name \"FILE10.BIN\" is already taken by "
         "FILE10.BIN: each member needs a name of its own\n"},
        {elevenAnd("other/file11.bin"),
         "vantor: other/file11.bin: its member name \"FILE11.BIN\" is already taken by "
         "FILE11.BIN: each member needs a name of its own\n"},
        {{"pack", "--plain", "FILE10.BIN", "other/FILE10.BIN", "-o", "out.pak"},
         "vantor: other/FILE10.BIN: its member name \"FILE10.BIN\" is already taken by "
         "FILE10.BIN: each member needs a name of its own\n"},
        {elevenAnd("README"),
         "vantor: out.pak: PAK: member name \"README\" does not fit the scrambled layout, which "
         "wants NAME.EXT: 1 to 8 characters other than spaces, '.', then exactly 3 characters "
         "(or pack with --plain, which takes names of 5 to 15 letters, digits and '.')\n"},
        {elevenAnd("A.BM"), "vantor: out.pak: PAK: member name \"A.BM\" does not fit"},
        {{"pack", "--plain", "with space.bin", "-o", "out.pak"},
         "vantor: out.pak: PAK: member name \"with space.bin\" would make recognition refuse "
         "the archive: the first 72 names need 5 to 15 characters, each a letter, a digit or "
         "'.' (see 'vantor pack --help' for the names of each layout)\n"},
    };
    // The message is compared as a prefix, so the short A.BM line checks only its start, yet each
    // refusal must still be one line and leave no out.pak.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(exists("out.pak"));
    }

    // What the refusals point to works, and extract takes every member back.
    const auto plain =
        run({"pack", "--plain", "FILE10.BIN", "FILE11.BIN", "README", "-o", "p.pak"});
    // README, refused by the scrambled layout, is taken by --plain, and extract must give it back
    // byte for byte.
    ASSERT_EQ(plain.status, 0) << plain.err;
    const auto back = run({"extract", "p.pak", "-o", "back"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(test::readFile(dir.path() / "back/README"), bytesOf("no extension"));

    // Each rule a refusal cites must also appear in pack's help.
    const auto help = run({"pack", "--help"}).out;
    for (const char* rule :
         {"at least 11 files", "1 to 8 characters other than spaces", "exactly 3 characters",
          "1 to 1024 files", "5 to 15 characters, each a letter, a digit or '.'",
          "No two members may have the same name"}) {
        EXPECT_NE(help.find(rule), std::string::npos) << rule;
    }
}

TEST_F(VantorUsage, InfoAndListTellScriptsEverythingInJson) {
    write("rows.lfg", smallLfg(authoring::ScanOrder::rows));
    write("columns.lfg", smallLfg(authoring::ScanOrder::columns));
    write("five.lf2", smallLf2(5));
    write("scrambled.pak", authoring::writeScrambledPak(members(11)));
    write("plain.pak", authoring::writePlainPak(members(2)));
    // Both members hold one byte, so dropping the file's last byte leaves the second member
    // running one byte past the end; info expects to count 1 of 2 members as lying outside and to
    // report only 1 member.
    std::vector<uint8_t> cut = authoring::writePlainPak(members(2));
    cut.pop_back();  // the last member now runs past the end
    write("cut.pak", cut);

    // One run over seven files: the missing file and the cut archive each add a line to stderr and
    // make the status 1, while every readable file still gets its own JSON line on stdout, the cut
    // one with its damage as text.
    const auto info = run({"info", "--json", "rows.lfg", "columns.lfg", "five.lf2", "scrambled.pak",
                           "plain.pak", "cut.pak", "missing"});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err,
              "vantor: cut.pak: damaged or truncated archive (1 of 2 members lie outside the "
              "file)\nvantor: missing: no such file\n");
    EXPECT_EQ(info.out,
              "{\"file\": \"rows.lfg\", \"kind\": \"picture\", \"format\": \"LFG\", \"plugin\": "
              "\"ostrin\", \"left\": 16, \"top\": 3, \"width\": 8, \"height\": 2, \"depth\": 4, "
              "\"colors\": 16, \"scan\": \"rows\"}\n"
              "{\"file\": \"columns.lfg\", \"kind\": \"picture\", \"format\": \"LFG\", "
              "\"plugin\": \"ostrin\", \"left\": 16, \"top\": 3, \"width\": 8, \"height\": 2, "
              "\"depth\": 4, \"colors\": 16, \"scan\": \"columns\"}\n"
              "{\"file\": \"five.lf2\", \"kind\": \"picture\", \"format\": \"LF2\", \"plugin\": "
              "\"umbrel\", \"left\": 0, \"top\": 0, \"width\": 3, \"height\": 2, \"depth\": 8, "
              "\"colors\": 5}\n"
              "{\"file\": \"scrambled.pak\", \"kind\": \"archive\", \"format\": \"PAK\", "
              "\"plugin\": \"kavrel\", \"layout\": \"scrambled\", \"key\": "
              "\"9084679ea23c5189a91b8f\", \"members\": 11, "
              "\"damage\": null}\n"
              "{\"file\": \"plain.pak\", \"kind\": \"archive\", \"format\": \"PAK\", \"plugin\": "
              "\"kavrel\", \"layout\": \"plain\", \"members\": 2, \"damage\": null}\n"
              "{\"file\": \"cut.pak\", \"kind\": \"archive\", \"format\": \"PAK\", \"plugin\": "
              "\"kavrel\", \"layout\": \"plain\", \"members\": 1, \"damage\": \"damaged or "
              "truncated archive (1 of 2 members lie outside the file)\"}\n");

    // Only the header before the member array is compared; the scrambled archive adds its key
    // there, and the plain one has no key field at all.
    for (const char* layout : {"scrambled", "plain"}) {
        const auto list = run({"list", "--json", std::string(layout) + ".pak"});
        ASSERT_EQ(list.status, 0) << list.err;
        const std::string key =
            std::string(layout) == "plain" ? "" : "\"key\": \"9084679ea23c5189a91b8f\", ";
        EXPECT_EQ(list.out.substr(0, list.out.find('[')),
                  "{\"archive\": \"" + std::string(layout) + ".pak\", \"format\": \"PAK\", " +
                      "\"layout\": \"" + layout + "\", " + key + "\"members\": ");
    }
}

// Past the 72 entries recognition examines, a plain name may end in a space.
TEST_F(VantorUsage, TableQuotesNamesThatStartOrEndWithASpace) {
    // Seventy-two valid names fill the entries recognition examines, so the four names that follow
    // may start or end with a space and still be accepted.
    std::vector<PakMember> list = members(72);
    for (const char* name : {"X.BIN ", "X.BIN", " X.BIN", "SAY\"HI\""})
        list.push_back({name, bytesOf(name)});
    write("spaces.pak", authoring::writePlainPak(list));

    const auto table = run({"list", "spaces.pak"});
    ASSERT_EQ(table.status, 0) << table.err;
    // Each row pattern starts after a newline, so it matches the first column: names with an outer
    // space are quoted, the inner quotes of SAY"HI" are kept as they are, and the plain X.BIN is
    // shown bare.
    for (const char* row :
         {"\n\"X.BIN \"   ", "\nX.BIN          ", "\n\" X.BIN\"   ", "\n\"SAY\"HI\"\"  "}) {
        EXPECT_NE(table.out.find(row), std::string::npos) << row << " in\n" << table.out;
    }
}

// What a terminal shows for `text`: carriage returns go back to the start
// of the line, ESC [ K clears the rest of it.
std::vector<std::string> screenLines(const std::string& text) {
    // Starts with one empty line, so text with no newline still yields one line.
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string& line = lines.back();
        // ESC [ K cuts the line at the cursor column, and i moves past the two bytes after ESC; a
        // bare '\r' cuts nothing, so "abc\rX" shows "Xbc" while "abc\rX\033[K" shows "X".
        if (text.compare(i, 3, "\033[K") == 0) {
            line.resize(column);
            i += 2;
        } else if (text[i] == '\r') {
            column = 0;
        } else if (text[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            // Writing inside the line overwrites earlier characters, as a terminal does after
            // '\r'; past its end it appends.
            if (column < line.size()) {
                line[column] = text[i];
            } else {
                line += text[i];
            }
            ++column;
        }
    }
    return lines;
}

// The progress line shows on a terminal only: the run gets one from script(1).
TEST_F(VantorUsage, ErrorLinesStandOnTheirOwnBesideTheProgressLine) {
    // script(1) gives the run a terminal, which the progress line needs; without it the test
    // cannot run.
    if (std::system("script -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) here";
    write("a.lfg", smallLfg(authoring::ScanOrder::rows));
    write("bad.lfg", bytesOf("LEAFCODE and nothing much"));
    write("c.lfg", smallLfg(authoring::ScanOrder::columns));
    // The program path is quoted for the shell; stdout goes to /dev/null, so the session script
    // reports holds only what vantor wrote to stderr, and -j 1 handles the three files in order.
    const std::string command = std::string("'") + VANTOR_TEST_PROGRAM +
                                "' convert a.lfg bad.lfg c.lfg -o out -j 1 >/dev/null";
    const auto result = test::runVantor({"-qc", command, "/dev/null"}, dir.path(), {}, "script");
    // The error must fill a whole screen line by itself, with no leftover progress text around it.
    const std::vector<std::string> screen = screenLines(result.out);
    EXPECT_NE(std::find(screen.begin(), screen.end(), "vantor: bad.lfg: corrupt LFG header"),
              screen.end())
        << testing::PrintToString(screen);
    // A failing middle file must not stop the files after it.
    EXPECT_TRUE(exists("out/c.png"));
}

TEST_F(VantorUsage, QuietPrintsNothingButErrors) {
    write("a.lfg", smallLfg(authoring::ScanOrder::rows));
    write("b.lfg", smallLfg(authoring::ScanOrder::columns));
    for (const PakMember& m : members(11)) write(m.name, m.bytes);
    std::vector<std::string> pack = {"pack", "-q", "-o", "a.pak"};
    // The same eleven members, already written to the folder, are packed quietly.
    for (const PakMember& m : members(11)) pack.push_back(m.name);

    const std::vector<std::string> jobs[] = {
        {"convert", "a.lfg", "b.lfg", "-o", "pictures", "--quiet"},
        {"extract", "-q", "a.pak", "-o", "members"},
        {"encode", "pictures/a.png", "-o", "again.lfg", "-q"},
    };
    // Pack goes first, since extract reads a.pak; convert also runs before encode, which reads the
    // pictures/a.png that convert writes.
    const auto packed = run(pack);
    EXPECT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.out + packed.err, "");
    for (const auto& args : jobs) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out + result.err, "");
    }
    EXPECT_TRUE(exists("pictures/b.png"));
    EXPECT_TRUE(exists("members/FILE20.BIN"));
    EXPECT_TRUE(exists("again.lfg"));

    // Under -q a failure still prints its one error line and sets status 1, while stdout stays
    // empty.
    const auto failed = run({"convert", "-q", "a.lfg", "missing.lfg", "-o", "again"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "vantor: missing.lfg: no such file\n");
}

}  // namespace
}  // namespace vantor
