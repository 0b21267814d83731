// vantor's outputs on file systems that lack what a Linux disk has: hard
// links and renaming without replacing (FAT and exFAT sticks), free space and
// free inodes, names that keep their case. The tests' own file system
// (tests/support/faulty_fs.c) fails on request; the tests are skipped, saying
// why, where FUSE is not to be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "authoring/pak_writer.h"
#include "tests/host/fault_fixtures.h"
#include "tests/host/faulty_mount.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;

// One command, with {OUT} standing for the output folder, and the files it
// writes there.
struct Command {
    std::vector<std::string> args;
    std::vector<std::string> outputs;
};

// Every command that writes files, each without --force.
const std::vector<Command>& everyCommand() {
    static const std::vector<Command> commands = {
        {{"convert", "p.lfg", "-o", "{OUT}/p.png"}, {"p.png"}},
        {{"convert", "p.lfg", "q.lfg", "--format", "bmp", "-o", "{OUT}"}, {"p.bmp", "q.bmp"}},
        {{"extract", "a.pak", "-o", "{OUT}"}, {"P.LFG", "A.BIN"}},
        {{"extract", "a.pak", "--png", "-o", "{OUT}"}, {"P.png", "A.BIN"}},
        {{"extract", "a.pak", "--bmp", "-o", "{OUT}"}, {"P.bmp", "A.BIN"}},
        {{"encode", "p.png", "-o", "{OUT}/e.lfg"}, {"e.lfg"}},
        {{"pack", "p.lfg", "q.lfg", "notes.txt", "--plain", "-o", "{OUT}/o.pak"}, {"o.pak"}},
    };
    return commands;
}

class VantorOnFaultyFs : public test::VantorInFolder {
protected:
    static void SetUpTestSuite() { mount_ = std::make_unique<test::FaultyMount>(); }
    static void TearDownTestSuite() { mount_.reset(); }

    void SetUp() override {
        if (!mount_->mounted()) GTEST_SKIP() << mount_->skipReason();
        mount_->setFaults("");
        mount_->clear();
        write("p.lfg", test::lfgOf(1, 64, 32));
        write("q.lfg", test::lfgOf(2, 64, 32));
        write("notes.txt", std::vector<uint8_t>(1000, 'n'));
        write("a.pak",
              authoring::writePlainPak(std::vector<authoring::PakMember>{
                  {"P.LFG", test::lfgOf(3, 64, 32)}, {"A.BIN", std::vector<uint8_t>(1000, 'a')}}));
        ASSERT_EQ(run({"convert", "p.lfg", "-o", "p.png"}).status, 0);
    }

    // The output folder on the faulty file system.
    static fs::path out() { return mount_->path() / "out"; }

    static std::vector<std::string> withOutput(std::vector<std::string> args,
                                               const fs::path& folder) {
        for (std::string& arg : args) {
            const size_t at = arg.find("{OUT}");
            if (at != std::string::npos) arg.replace(at, 5, folder.string());
        }
        return args;
    }

    // What the command writes on this test's own ordinary folder.
    std::map<std::string, std::vector<uint8_t>> reference(const Command& command) const {
        const fs::path folder = dir.path() / "reference";
        fs::remove_all(folder);
        fs::create_directory(folder);
        const auto result = run(withOutput(command.args, folder));
        EXPECT_EQ(result.status, 0) << result.err;
        std::map<std::string, std::vector<uint8_t>> files;
        for (const std::string& name : command.outputs) files[name] = test::readFile(folder / name);
        return files;
    }

    // Every file in the output folder as the backing folder holds it.
    static std::map<std::string, std::vector<uint8_t>> written() {
        std::map<std::string, std::vector<uint8_t>> files;
        const fs::path folder = mount_->backing() / "out";
        if (!fs::exists(folder)) return files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            files[entry.path().filename().string()] = test::readFile(entry.path());
        }
        return files;
    }

    static std::unique_ptr<test::FaultyMount> mount_;
};

std::unique_ptr<test::FaultyMount> VantorOnFaultyFs::mount_;

// Without hard links, and without renaming that refuses to replace, outputs
// still appear; a file already there is still refused and left as it was,
// and --force still replaces it.
TEST_F(VantorOnFaultyFs, NoClobberWithoutHardLinks) {
    for (const char* faults : {"no-link", "no-link no-rename-flags"}) {
        for (const Command& command : everyCommand()) {
            SCOPED_TRACE(std::string(faults) + ": " + testing::PrintToString(command.args));
            const auto expected = reference(command);
            mount_->setFaults(faults);
            mount_->clear();
            fs::create_directory(out());
            const auto args = withOutput(command.args, out());

            const auto first = run(args);
            ASSERT_EQ(first.status, 0) << first.err;
            EXPECT_EQ(written(), expected);

            std::map<std::string, std::vector<uint8_t>> old;
            for (const auto& [name, bytes] : expected) {
                old[name] = bytesOf("old " + name);
                std::ofstream(out() / name, std::ios::binary) << "old " << name;
            }
            const auto again = run(args);
            EXPECT_EQ(again.status, 1);
            EXPECT_EQ(test::linesWith(again.err, "already exists (use --force").size(),
                      expected.size())
                << again.err;
            EXPECT_EQ(written(), old);

            std::vector<std::string> forced = args;
            forced.push_back("--force");
            const auto replaced = run(forced);
            EXPECT_EQ(replaced.status, 0) << replaced.err;
            EXPECT_EQ(written(), expected);
            EXPECT_EQ(test::leftovers(mount_->backing()), std::vector<fs::path>{});
        }
    }
}

// A full disk and a disk out of inodes are said as such, and leave nothing
// behind: no partial output, no temporary file.
TEST_F(VantorOnFaultyFs, FullDisksAreSaidInWords) {
    for (const char* faults : {"full-after=64", "no-inodes"}) {
        for (const Command& command : everyCommand()) {
            SCOPED_TRACE(std::string(faults) + ": " + testing::PrintToString(command.args));
            mount_->setFaults("");
            mount_->clear();
            fs::create_directory(out());
            mount_->setFaults(faults);

            const auto result = run(withOutput(command.args, out()));
            EXPECT_EQ(result.status, 1);
            const auto lines =
                test::linesWith(result.err, ": cannot write: no space left on the device");
            EXPECT_EQ(lines.size(), command.outputs.size()) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'),
                      static_cast<std::ptrdiff_t>(command.outputs.size()))
                << result.err;
            EXPECT_EQ(written(), (std::map<std::string, std::vector<uint8_t>>{}));
        }
    }
    mount_->setFaults("no-inodes");
    const auto result = run({"extract", "a.pak", "-o", (out() / "new").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vantor: " + (out() / "new").string() +
                              ": cannot create the folder: no space left on the device\n");
}

// Where the output folder ignores case, names that differ in case only are
// one name: the later output gets a name of its own, and the run says so.
TEST_F(VantorOnFaultyFs, NamesDifferingInCaseOnlyMeetWhereTheFolderIgnoresCase) {
    write("case.pak", authoring::writePlainPak(std::vector<authoring::PakMember>{
                          {"hello.txt", bytesOf("lower")}, {"HELLO.TXT", bytesOf("upper")}}));
    const std::vector<uint8_t> text = bytesOf("a member that is no picture");
    write("title.pak", authoring::writePlainPak(std::vector<authoring::PakMember>{
                           {"title.png", text}, {"TITLE.LFG", test::lfgOf(4)}}));
    write("TITLE.LFG", test::lfgOf(4));
    fs::create_directories(dir.path() / "a");
    fs::create_directories(dir.path() / "b");
    write("a/T.LFG", test::lfgOf(5));
    write("b/t.lfg", test::lfgOf(6));
    auto pngOf = [&](const std::string& input) {
        const auto result =
            run({"convert", input, "--format", "png", "-o", "reference.png", "--force"});
        EXPECT_EQ(result.status, 0) << result.err;
        return read("reference.png");
    };

    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::vector<uint8_t>> outputs;
        std::vector<std::string> renamed;
    } cases[] = {
        {{"extract", "case.pak", "-o", "{OUT}"},
         {{"hello.txt", bytesOf("lower")}, {"HELLO~2.TXT", bytesOf("upper")}},
         {"HELLO~2.TXT"}},
        {{"extract", "title.pak", "--png", "-o", "{OUT}"},
         {{"title.png", text}, {"TITLE.LFG.png", pngOf("TITLE.LFG")}},
         {"TITLE.LFG.png"}},
        {{"convert", "a/T.LFG", "b/t.lfg", "-o", "{OUT}"},
         {{"T.png", pngOf("a/T.LFG")}, {"t.lfg.png", pngOf("b/t.lfg")}},
         {"t.lfg.png"}},
    };
    mount_->setFaults("ignore-case");
    for (const auto& c : cases) {
        mount_->clear();
        for (const bool force : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(c.args) + (force ? " --force" : ""));
            std::vector<std::string> args = withOutput(c.args, out());
            if (force) args.push_back("--force");
            const auto result = run(args);
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(written(), c.outputs);
            const auto lines = test::linesWith(result.err, "written as");
            ASSERT_EQ(lines.size(), c.renamed.size()) << result.err;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_NE(lines[i].find("/" + c.renamed[i] + ", since "), std::string::npos)
                    << lines[i];
                EXPECT_NE(lines[i].find("(this folder ignores case)"), std::string::npos)
                    << lines[i];
            }
        }
    }
    EXPECT_EQ(test::leftovers(mount_->backing()), std::vector<fs::path>{});
}

}  // namespace
}  // namespace vantor
