// Outputs where the path or the run itself gets in the way: outputs of one
// run that want one name, output folders deep enough to pass the archive
// plug-in's path limit, names too long for the file system, and symbolic
// links that lead nowhere. (The same on file systems with faults:
// output_faults_fuse_test.cpp.)
#include <gtest/gtest.h>
#include <limits.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "authoring/pak_writer.h"
#include "tests/host/fault_fixtures.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;

class OutputFaults : public test::VantorInFolder {
protected:
    fs::path at(const std::string& name) const { return dir.path() / name; }

    void writeIn(const std::string& name, const std::vector<uint8_t>& bytes) const {
        fs::create_directories(at(name).parent_path());
        write(name, bytes);
    }

    // The picture file `name` converted on its own, to compare with.
    std::vector<uint8_t> pngOf(const std::string& name) const {
        const auto result = run({"convert", name, "--format", "png", "-o", "reference.png"});
        EXPECT_EQ(result.status, 0) << result.err;
        auto bytes = read("reference.png");
        fs::remove(at("reference.png"));
        return bytes;
    }
};

// Names that meet in one output folder are told apart before anything is
// written, the same way with or without --force (which only ever replaces
// files from before the run), whatever order the archive holds them in.
TEST_F(OutputFaults, OutputsOfOneRunNeverShareAName) {
    writeIn("title.lfg", test::lfgOf(4));
    writeIn("TOWN.LFG", test::lfgOf(5));
    writeIn("TOWN.LF2", test::lf2Of(6));
    writeIn("a/T.LFG", test::lfgOf(1));
    writeIn("b/T.LFG", test::lfgOf(2));
    writeIn("c/T.LFG", test::lfgOf(3));
    const std::vector<uint8_t> text = bytesOf("a member that is no picture");
    const authoring::PakMember titlePng{"title.png", text};
    const authoring::PakMember titleLfg{"title.lfg", test::lfgOf(4)};
    writeIn("title.pak", authoring::writePlainPak(std::vector{titlePng, titleLfg}));
    writeIn("eltit.pak", authoring::writePlainPak(std::vector{titleLfg, titlePng}));
    writeIn("town.pak", authoring::writePlainPak(std::vector<authoring::PakMember>{
                            {"TOWN.LFG", test::lfgOf(5)}, {"TOWN.LF2", test::lf2Of(6)}}));
    writeIn("case.pak", authoring::writePlainPak(std::vector<authoring::PakMember>{
                            {"hello.txt", bytesOf("lower")}, {"HELLO.TXT", bytesOf("upper")}}));

    const std::vector<uint8_t> title = pngOf("title.lfg");
    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::vector<uint8_t>> outputs;  // every file in out/
        std::vector<std::string> renamed;                     // the names said on stderr
    } cases[] = {
        {{"extract", "title.pak", "--png", "-o", "out"},
         {{"title.png", text}, {"title.lfg.png", title}},
         {"out/title.lfg.png"}},
        {{"extract", "eltit.pak", "--png", "-o", "out"},
         {{"title.png", text}, {"title.lfg.png", title}},
         {"out/title.lfg.png"}},
        {{"extract", "town.pak", "--png", "-o", "out"},
         {{"TOWN.png", pngOf("TOWN.LFG")}, {"TOWN.LF2.png", pngOf("TOWN.LF2")}},
         {"out/TOWN.LF2.png"}},
        {{"convert", "a/T.LFG", "b/T.LFG", "c/T.LFG", "-o", "out"},
         {{"T.png", pngOf("a/T.LFG")},
          {"T.LFG.png", pngOf("b/T.LFG")},
          {"T~2.png", pngOf("c/T.LFG")}},
         {"out/T.LFG.png", "out/T~2.png"}},
        // Here names differ in case only, and this folder tells them apart.
        {{"extract", "case.pak", "-o", "out"},
         {{"hello.txt", bytesOf("lower")}, {"HELLO.TXT", bytesOf("upper")}},
         {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(at("out"));
        for (const bool force : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(c.args) + (force ? " --force" : ""));
            std::vector<std::string> args = c.args;
            if (force) args.push_back("--force");  // over the outputs of the run before

            const auto result = run(args);
            ASSERT_EQ(result.status, 0) << result.err;
            std::map<std::string, std::vector<uint8_t>> outputs;
            for (const auto& entry : fs::directory_iterator(at("out"))) {
                outputs[entry.path().filename().string()] = test::readFile(entry.path());
            }
            EXPECT_EQ(outputs, c.outputs);
            const auto lines = test::linesWith(result.err, "written as");
            EXPECT_EQ(lines.size(), c.renamed.size()) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'),
                      static_cast<std::ptrdiff_t>(lines.size()))
                << "nothing else on stderr: " << result.err;
            for (size_t i = 0; i < std::min(lines.size(), c.renamed.size()); ++i) {
                EXPECT_NE(lines[i].find("written as " + c.renamed[i] + ", since "),
                          std::string::npos)
                    << lines[i];
            }
        }
    }
}

// The host writes every member itself: no staging folder whose path, with
// the member's name, must fit the archive plug-in's path limit.
TEST_F(OutputFaults, DeepOutputFoldersTakeEveryMember) {
    std::vector<authoring::PakMember> members;
    for (int i = 0; i < 12; ++i) {
        members.push_back({"MEMBER" + std::to_string(10 + i) + ".BIN",
                           std::vector<uint8_t>(100 + i * 37, static_cast<uint8_t>(i))});
    }
    members.push_back({"PIC.LFG", test::lfgOf(7)});
    writeIn("a.pak", authoring::writeScrambledPak(members));
    writeIn("PIC.LFG", test::lfgOf(7));
    const std::vector<uint8_t> picture = pngOf("PIC.LFG");

    // ~300 characters below the test folder, and an absolute path that leaves
    // just room for the temporary file's name below PATH_MAX.
    const fs::path deep =
        at("deep") / std::string(100, 'd') / std::string(100, 'e') / std::string(100, 'f');
    fs::path deepest = at("deepest");
    while (deepest.string().size() + 201 < PATH_MAX - 40) deepest /= std::string(200, 'g');
    deepest /= std::string(PATH_MAX - 40 - deepest.string().size() - 1, 'h');
    ASSERT_GT(deepest.string().size(), size_t{PATH_MAX - 50});

    for (const fs::path& folder : {deep, deepest}) {
        SCOPED_TRACE(folder.string().size());
        const auto stored = run({"extract", "a.pak", "-o", folder.string()});
        ASSERT_EQ(stored.status, 0) << stored.err;
        for (const auto& member : members) {
            EXPECT_EQ(test::readFile(folder / member.name), member.bytes) << member.name;
        }
        const auto converted = run({"extract", "a.pak", "--png", "-o", folder.string(), "--force"});
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(test::readFile(folder / "PIC.png"), picture);
        EXPECT_EQ(test::leftovers(dir.path()), std::vector<fs::path>{});
    }
}

// The problem said in words, nothing written, and nothing written through a
// link that leads nowhere.
TEST_F(OutputFaults, OutputPathProblemsAreSaidInWords) {
    writeIn("p.lfg", test::lfgOf(1));
    writeIn("q.lfg", test::lfgOf(2));
    writeIn("a.pak", authoring::writePlainPak(std::vector<authoring::PakMember>{
                         {"A.BIN", bytesOf("member a")}, {"P.LFG", test::lfgOf(3)}}));
    fs::create_symlink("nowhere/p.png", at("gone.png"));
    fs::create_symlink("missing-folder", at("gone-folder"));
    const std::string longName = std::string(300, 'x') + ".png";
    std::string overLimit = "over";
    while (overLimit.size() <= PATH_MAX) overLimit += "/" + std::string(200, 'o');

    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"convert", "p.lfg", "-o", longName}, longName + ": path too long"},
        {{"extract", "a.pak", "-o", overLimit},
         overLimit + ": cannot create the folder: path too long"},
        {{"convert", "p.lfg", "q.lfg", "-o", overLimit},
         overLimit + ": cannot create the folder: path too long"},
        {{"convert", "p.lfg", "-o", "gone.png"}, "gone.png: is a symbolic link, not replaced"},
        {{"extract", "a.pak", "-o", "gone-folder"},
         "gone-folder: is a symbolic link, not replaced (it leads nowhere)"},
        {{"convert", "p.lfg", "q.lfg", "-o", "gone-folder"},
         "gone-folder: is a symbolic link, not replaced (it leads nowhere)"},
        {{"extract", "a.pak", "--png", "-o", "gone-folder/"},
         "gone-folder/: is a symbolic link, not replaced (it leads nowhere)"},
    };
    for (const auto& c : cases) {
        for (const bool force : {false, true}) {
            std::vector<std::string> args = c.args;
            if (force) args.push_back("--force");
            SCOPED_TRACE(testing::PrintToString(args).substr(0, 120));
            const auto result = run(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "vantor: " + c.message + "\n");
        }
    }
    EXPECT_FALSE(fs::exists(at("nowhere")));
    EXPECT_FALSE(fs::exists(at("missing-folder")));
    EXPECT_FALSE(fs::exists(at("over")));
    EXPECT_EQ(test::leftovers(dir.path()), std::vector<fs::path>{});

    // A name at the file system's limit is still written: the temporary file
    // beside it has a short name of its own.
    const std::string longest = std::string(255 - 4, 'y') + ".png";
    const auto result = run({"convert", "p.lfg", "-o", longest});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read(longest), pngOf("p.lfg"));
}

}  // namespace
}  // namespace vantor
