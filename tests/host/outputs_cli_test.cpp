// Where vantor's outputs go and what ends a run: only ever a regular file it
// creates or replaces, `-` for standard input and output, the format the
// output's name says, and nothing left behind by an interruption.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "tests/host/run_vantor.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Seeded with mt19937, so the same seed always gives the same picture: a 16x6 image whose palette
// components and pixel values all lie in 0..15.
authoring::LfgImage smallPicture(unsigned seed) {
    std::mt19937 random(seed);
    authoring::LfgImage image;
    // Each palette entry gets three components, drawn in order from the generator, so changing
    // this loop changes every pixel drawn after it too.
    for (auto& c : image.palette) {
        c = {static_cast<uint8_t>(random() % 16), static_cast<uint8_t>(random() % 16),
             static_cast<uint8_t>(random() % 16)};
    }
    image.width = 16;
    image.height = 6;
    // 16 * 6 = 96 values are pushed, one per pixel, row after row.
    for (uint32_t i = 0; i < image.width * image.height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(random() % 16));
    }
    return image;
}

// Copies the characters as bytes with no terminating zero; empty text gives an empty vector.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// "png", "bmp" or "other", from the first bytes.
std::string formatOf(const std::vector<uint8_t>& bytes) {
    // PNG is told by its first three signature bytes (0x89 'P' 'N') and needs more than 8 bytes;
    // BMP by "BM" with more than 2. Anything shorter or different, an empty file included, is
    // "other".
    if (bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N') return "png";
    if (bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M') return "bmp";
    return "other";
}

// Every file below `folder` whose name shows it was vantor's work in progress.
std::vector<fs::path> leftovers(const fs::path& folder) {
    std::vector<fs::path> found;
    // Walks every level below `folder`, so temporary files inside output subfolders or the TMPDIR
    // folder are caught too.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A name counts when ".vantor-" appears anywhere in it or when it starts with
        // "vantor-stdin" (find returning 0 means a prefix).
        if (name.find(".vantor-") != std::string::npos || name.find("vantor-stdin") == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Each test starts with p.lfg, a.pak holding P.LFG and A.BIN, and kept.txt in its own folder.
class VantorOutputs : public test::VantorInFolder {
protected:
    void SetUp() override {
        // p.lfg uses seed 1 and the archive's P.LFG seed 2, so a converted input and an extracted
        // member never have the same bytes.
        dir.write("p.lfg", authoring::writeLfg(smallPicture(1)));
        const std::vector<authoring::PakMember> members = {
            {"P.LFG", authoring::writeLfg(smallPicture(2))}, {"A.BIN", bytesOf("member a")}};
        dir.write("a.pak", authoring::writePlainPak(members));
        // kept.txt is the target of the symbolic-link obstacle; its bytes are checked afterwards
        // to show nothing was written through the link.
        dir.write("kept.txt", bytesOf("keep me"));
    }

    fs::path at(const std::string& name) const { return dir.path() / name; }

    // Runs a shell script in the folder, with $V the built vantor; the
    // script's standard output goes to stdout.bin, and its errors are answered.
    test::Run shell(const std::string& script) {
        // The braces group the whole script, so one redirection catches the standard output and
        // errors of every command in it, pipes included.
        const std::string command = "cd '" + dir.path().string() + "' && V='" +
                                    std::string(VANTOR_TEST_PROGRAM) + "' && { " + script +
                                    "; } >stdout.bin 2>stderr.txt";
        const int raw = std::system(command.c_str());
        const auto err = test::readFile(at("stderr.txt"));
        // A shell ended by a signal reports -1; the standard output field stays empty because the
        // script's output is in stdout.bin.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", std::string(err.begin(), err.end())};
    }
};

// Whatever stands in the way that is not a regular file stays as it was, with
// or without --force, and the message names it.
TEST_F(VantorOutputs, OnlyRegularFilesAreEverReplaced) {
    // Each obstacle puts one thing that is not a regular file at the target path; `kind` is the
    // wording the message must carry.
    const struct {
        const char* kind;
        std::function<void(const fs::path&)> make;
    } obstacles[] = {
        {"is a symbolic link", [](const fs::path& p) { fs::create_symlink("kept.txt", p); }},
        {"is a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"is a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
    };
    // `target` is the path each command would write; for extract --bmp it is A.BIN, the member
    // written as it is stored.
    const struct {
        std::vector<std::string> args;
        const char* target;
    } commands[] = {
        {{"convert", "p.lfg", "-o", "out/p.png"}, "out/p.png"},
        {{"convert", "p.lfg", "--format", "bmp", "-o", "out"}, "out/p.bmp"},
        {{"extract", "a.pak", "-o", "out"}, "out/A.BIN"},
        {{"extract", "a.pak", "--png", "-o", "out"}, "out/P.png"},
        {{"extract", "a.pak", "--bmp", "-o", "out"}, "out/A.BIN"},
    };
    for (const auto& obstacle : obstacles) {
        for (const auto& command : commands) {
            for (const bool force : {false, true}) {
                SCOPED_TRACE(std::string(obstacle.kind) + " " +
                             testing::PrintToString(command.args) + (force ? " --force" : ""));
                // A fresh out folder each time, so the obstacle of the last pass is not met again
                // by the next.
                fs::remove_all(at("out"));
                fs::create_directory(at("out"));
                obstacle.make(at(command.target));
                // symlink_status, not status, so a link is seen as the link itself rather than as
                // kept.txt; the type is compared again after the run.
                const fs::file_type before = fs::symlink_status(at(command.target)).type();
                std::vector<std::string> args = command.args;
                if (force) args.push_back("--force");

                const auto result = run(args);
                EXPECT_EQ(result.status, 1);
                const std::string message =
                    std::string(command.target) + ": " + obstacle.kind + ", not replaced";
                EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
                EXPECT_EQ(fs::symlink_status(at(command.target)).type(), before);
                // Had vantor followed the link, kept.txt would hold picture bytes now.
                EXPECT_EQ(test::readFile(at("kept.txt")), bytesOf("keep me"));
                // No temporary file may be left beside the obstacle.
                for (const auto& entry : fs::directory_iterator(at("out"))) {
                    EXPECT_EQ(entry.path().filename().string().find(".vantor-"), std::string::npos)
                        << entry.path();
                }
            }
        }
    }
}

// The -o extension picks the format, in either case (t.PNG is PNG); a name without one is PNG
// unless --format says otherwise; no -o writes beside the input; several inputs make -o a folder,
// created with its parents; a trailing slash makes it a folder even for one input.
TEST_F(VantorOutputs, FormatFollowsTheOutputsNameUnlessToldOtherwise) {
    dir.write("q.lfg", authoring::writeLfg(smallPicture(3)));
    const struct {
        std::vector<std::string> args;
        std::vector<std::pair<const char*, const char*>> written;  // file, format
        const char* refusal;                                       // empty: the run succeeds
    } cases[] = {
        {{"convert", "p.lfg", "-o", "t.bmp"}, {{"t.bmp", "bmp"}}, ""},
        {{"convert", "p.lfg", "-o", "t.PNG"}, {{"t.PNG", "png"}}, ""},
        {{"convert", "p.lfg", "-o", "t.bmp", "--format", "bmp"}, {{"t.bmp", "bmp"}}, ""},
        {{"convert", "p.lfg", "-o", "unnamed", "--format", "bmp"}, {{"unnamed", "bmp"}}, ""},
        {{"convert", "p.lfg", "-o", "unnamed"}, {{"unnamed", "png"}}, ""},
        {{"convert", "p.lfg", "--format", "bmp"}, {{"p.bmp", "bmp"}}, ""},
        {{"convert", "p.lfg", "q.lfg", "-o", "new/deeper"},
         {{"new/deeper/p.png", "png"}, {"new/deeper/q.png", "png"}},
         ""},
        {{"convert", "p.lfg", "-o", "slash/", "--format", "bmp"}, {{"slash/p.bmp", "bmp"}}, ""},
        {{"convert", "p.lfg", "-o", "x.png", "--format", "bmp"},
         {},
         "x.png: is named .png but --format asks for bmp"},
        {{"convert", "p.lfg", "q.lfg", "-o", "both.png"},
         {},
         "both.png: is named as a picture file, not a folder"},
        {{"convert", "p.lfg", "-o", "folder.bmp/"}, {}, "folder.bmp/: is named as a picture file"},
        {{"convert", "p.lfg", "-o", "back.lfg"}, {}, "back.lfg: convert writes PNG or BMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The folder's top-level entries before the run, so a refusal can be shown to add nothing.
        std::vector<fs::path> existing;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            existing.push_back(entry.path());

        const auto result = run(c.args);
        // A refusal case: exit status 1, the expected words at the start of stderr, and no new
        // entry.
        if (*c.refusal != '\0') {
            EXPECT_EQ(result.status, 1);
            const std::string message = "vantor: " + std::string(c.refusal);
            // Only a prefix is compared, so anything the message adds after the expected words is
            // allowed.
            EXPECT_EQ(result.err.substr(0, message.size()), message) << result.err;
            std::vector<fs::path> after;
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                after.push_back(entry.path());
            }
            EXPECT_EQ(after.size(), existing.size()) << "a refusal creates nothing";
            continue;
        }
        ASSERT_EQ(result.status, 0) << result.err;
        for (const auto& [file, format] : c.written) {
            EXPECT_EQ(formatOf(test::readFile(at(file))), format) << file;
            // Each output is removed, so a later case writing the same name (t.bmp appears twice)
            // does not find it already there.
            fs::remove(at(file));
        }
    }
}

// `-` as input holds one picture or one archive; as output, one picture or one
// member. An archive from standard input is copied into the temporary folder
// for the archive plug-in, and removed again.
TEST_F(VantorOutputs, DashReadsStandardInputAndWritesStandardOutput) {
    // References come from ordinary files first; each pipe's result is compared with one of them
    // byte for byte.
    ASSERT_EQ(run({"convert", "p.lfg", "-o", "ref.png"}).status, 0);
    ASSERT_EQ(run({"convert", "p.lfg", "-o", "ref.bmp"}).status, 0);
    ASSERT_EQ(run({"extract", "a.pak", "P.LFG", "--png", "-o", "ref"}).status, 0);
    const std::vector<uint8_t> member = test::readFile(at("ref/P.png"));
    const struct {
        const char* script;
        const char* result;    // the file to compare
        const char* expected;  // with this one
    } pipes[] = {
        {"cat p.lfg | \"$V\" convert - -o - --format bmp", "stdout.bin", "ref.bmp"},
        {"\"$V\" convert p.lfg -o -", "stdout.bin", "ref.png"},
        {"\"$V\" convert - -o piped.png < p.lfg", "piped.png", "ref.png"},
        {"\"$V\" extract a.pak P.LFG --png -o -", "stdout.bin", "ref/P.png"},
        {"\"$V\" extract a.pak P.LFG -o -", "stdout.bin", "p.lfg.member"},
        {"\"$V\" extract a.pak A.BIN -o - | cat", "stdout.bin", "a.member"},
        {"cat a.pak | TMPDIR=tmp \"$V\" extract - A.BIN -o -", "stdout.bin", "a.member"},
        {"TMPDIR=tmp \"$V\" extract - P.LFG --png -o - < a.pak", "stdout.bin", "ref/P.png"},
        {"TMPDIR=tmp \"$V\" extract - -o from-stdin < a.pak", "from-stdin/A.BIN", "a.member"},
        {"TMPDIR=tmp \"$V\" info - < p.lfg > stdout.bin", "stdout.bin", "info.txt"},
        {"\"$V\" encode - -o encoded.lfg < ref.png", "encoded.lfg", "p.lfg"},
    };
    // tmp is the TMPDIR of the cases that read an archive from standard input; it must exist
    // before they run, and its being empty afterwards shows the copy was removed.
    fs::create_directory(at("tmp"));
    // What info must print for p.lfg read from standard input; the same file later serves as input
    // that is no archive.
    dir.write("info.txt", bytesOf("standard input: LFG picture (ostrin), 16x6 at 0,0, 4 bits per "
                                  "pixel, scan order rows\n"));
    dir.write("a.member", bytesOf("member a"));
    // Seed 2 matches the P.LFG stored in a.pak, so this is that member's stored bytes, not p.lfg.
    dir.write("p.lfg.member", authoring::writeLfg(smallPicture(2)));
    for (const auto& p : pipes) {
        SCOPED_TRACE(p.script);
        const auto result = shell(p.script);
        ASSERT_EQ(result.status, 0) << result.err;
        // A successful pipe prints nothing on stderr.
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(test::readFile(at(p.result)), test::readFile(at(p.expected)));
    }
    // `-` is never taken as a file name, in or out.
    EXPECT_FALSE(fs::exists(at("-"))) << "no file is named after the dash";
    EXPECT_EQ(leftovers(dir.path()), std::vector<fs::path>{});
    EXPECT_TRUE(fs::is_empty(at("tmp"))) << "the copy of standard input is removed";

    const struct {
        const char* script;
        const char* message;
    } refusals[] = {
        {"head -c 67108865 /dev/zero | \"$V\" convert - -o big.png",
         "vantor: standard input: holds more than 64 MiB"},
        {"\"$V\" convert - -o notes.png < a.member",
         "vantor: standard input: not a picture any plug-in recognises"},
        {"\"$V\" convert - < p.lfg", "vantor: standard input: has no name to write beside"},
        {"\"$V\" convert - p.lfg -o out < p.lfg", "vantor: standard input: can only be the one"},
        {"\"$V\" convert p.lfg p.lfg -o -", "vantor: standard output: can take only one picture"},
        {"\"$V\" extract a.pak -o -", "vantor: standard output: takes one member"},
        {"head -c 100 a.pak | TMPDIR=tmp \"$V\" list -",
         "vantor: standard input: damaged or truncated archive"},
        {"TMPDIR=tmp \"$V\" list - < info.txt",
         "vantor: standard input: not an archive any plug-in recognises"},
    };
    // 67108865 bytes is 64 * 1024 * 1024 + 1, one byte past the 64 MiB limit.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.script);
        const auto result = shell(r.script);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.substr(0, std::strlen(r.message)), r.message) << result.err;
        // None of the refused runs may create its named output, and tmp must be empty even when
        // the archive from standard input was rejected.
        EXPECT_FALSE(fs::exists(at("big.png")) || fs::exists(at("notes.png")) ||
                     fs::exists(at("out")));
        EXPECT_TRUE(fs::is_empty(at("tmp")));
    }
}

// A terminal on standard output gets no picture bytes.
TEST_F(VantorOutputs, PicturesAreNotPrintedOnATerminal) {
    // Opens a pseudo-terminal master; grantpt and unlockpt must succeed before the slave named by
    // ptsname can be opened, which the shell's redirection does, so vantor's standard output is a
    // terminal.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string side = ::ptsname(terminal);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", "p.lfg", "-o", "-"},
          std::vector<std::string>{"extract", "a.pak", "P.LFG", "-o", "-"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The command line is joined by hand from four or five arguments; none holds a space, so
        // no quoting is needed.
        const auto result = shell("\"$V\" " + args[0] + " " + args[1] + " " + args[2] + " " +
                                  args[3] + (args.size() > 4 ? " " + args[4] : "") + " >" + side);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "vantor: standard output: is a terminal: will not print a picture there "
                  "(redirect or pipe it)\n");
    }
    ::close(terminal);
}

// vantor started on a job long enough to be interrupted in the middle.
class InterruptedRun : public VantorOutputs {
protected:
    static constexpr int kItems = 1000;  // the plain layout holds up to 1024

    void SetUp() override {
        VantorOutputs::SetUp();
        // The picture is grown to 320 * 200 = 64000 pixels; roughly one pixel in three takes a
        // random value, the rest are 1.
        authoring::LfgImage large = smallPicture(4);
        large.width = 320;
        large.height = 200;
        large.pixels.resize(size_t{large.width} * large.height);
        std::mt19937 random(5);
        for (auto& p : large.pixels)
            p = static_cast<uint8_t>(random() % 3 == 0 ? random() % 16 : 1);
        const std::vector<uint8_t> picture = authoring::writeLfg(large, authoring::Parse::lazy);
        std::vector<authoring::PakMember> members;
        fs::create_directory(at("in"));
        // Names run P1000 to P1999, and every input and member holds the same bytes, so any whole
        // output equals either picture_ or reference_.
        for (int i = 0; i < kItems; ++i) {
            const std::string name = "P" + std::to_string(1000 + i);
            dir.write("in/" + name + ".lfg", picture);
            members.push_back({name + ".LFG", picture});
        }
        dir.write("big.pak", authoring::writePlainPak(members));
        dir.write("one.lfg", picture);
        // Every input is identical, so this one PNG is what every whole converted output must
        // equal.
        ASSERT_EQ(run({"convert", "one.lfg", "-o", "one.png"}).status, 0);
        reference_ = test::readFile(at("one.png"));
        picture_ = picture;
    }

    // Starts vantor with its standard output on `output`, in the folder.
    pid_t start(const std::vector<std::string>& args, int output) {
        const pid_t child = ::fork();
        if (child == 0) {
            // In the child: 126 if the folder cannot be entered, 127 if exec fails; stderr goes to
            // stderr.txt, stdout to `output`.
            if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
            const int quiet = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(output, 1);
            ::dup2(quiet, 2);
            std::vector<char*> argv = {const_cast<char*>(VANTOR_TEST_PROGRAM)};
            // The c_str pointers stay valid because `args` outlives execv, which either replaces
            // the process or falls through to _exit.
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::unsetenv("VANTOR_PLUGIN_DIR");
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    }

    // Waits until `folder` holds a finished output, so the run is under way.
    void awaitFirstOutput(const fs::path& folder) {
        // Polls up to 10000 times at 1 ms; a name without ".vantor-" counts as finished, since
        // work in progress carries that mark.
        for (int tries = 0; tries < 10000; ++tries) {
            if (fs::is_directory(folder)) {
                for (const auto& entry : fs::directory_iterator(folder)) {
                    if (entry.path().filename().string().find(".vantor-") == std::string::npos) {
                        return;
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // FAIL returns from this helper only; the caller still goes on to signal the child.
        FAIL() << "no output appeared in " << folder;
    }

    // Whatever the interrupted run left is whole, and its work in progress is
    // gone; answers how many outputs there are.
    size_t expectOnlyWholeOutputs(const fs::path& folder) {
        // Checks the whole test folder, so leftovers in tmp or in the inputs' folder count too.
        EXPECT_EQ(leftovers(dir.path()), std::vector<fs::path>{});
        size_t outputs = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const auto bytes = test::readFile(entry.path());
            // A converted output must equal reference_, an extracted member picture_; any other
            // bytes mean a partial write.
            const bool whole = bytes == reference_ || bytes == picture_;
            EXPECT_TRUE(whole) << entry.path() << " at a partial size: " << bytes.size();
            ++outputs;
        }
        const auto err = test::readFile(at("stderr.txt"));
        // An interruption may not print anything on stderr.
        EXPECT_EQ(std::string(err.begin(), err.end()), "") << "an interruption is not a failure";
        return outputs;
    }

    // convert of every input, then `tail`.
    static std::vector<std::string> convertAll(const std::vector<std::string>& tail) {
        // The thousand inputs, then `tail` (the -o and -j options).
        std::vector<std::string> args = {"convert"};
        for (int i = 0; i < kItems; ++i) args.push_back("in/P" + std::to_string(1000 + i) + ".lfg");
        args.insert(args.end(), tail.begin(), tail.end());
        return args;
    }

    std::vector<uint8_t> reference_;  // one picture converted to PNG
    std::vector<uint8_t> picture_;    // the picture as stored
};

// 130 is 128 + SIGINT (2) and 143 is 128 + SIGTERM (15): vantor must catch the signal and exit
// with that status, not die by it.
TEST_F(InterruptedRun, SignalsEndTheRunWithNothingLeftInFlight) {
    const struct {
        std::vector<std::string> args;
        int signal;
        int status;
    } cases[] = {
        {convertAll({"-o", "out", "-j", "2"}), SIGINT, 130},
        {convertAll({"-o", "out", "-j", "1"}), SIGTERM, 143},
        {{"extract", "big.pak", "-o", "out"}, SIGINT, 130},
        {{"extract", "big.pak", "--png", "-o", "out", "-j", "2"}, SIGTERM, 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back() + " signal " + std::to_string(c.signal));
        fs::remove_all(at("out"));
        // Standard output goes to /dev/null; the parent's copy is closed once the child holds its
        // own.
        const int devNull = ::open("/dev/null", O_WRONLY);
        const pid_t child = start(c.args, devNull);
        ::close(devNull);
        awaitFirstOutput(at("out"));
        ::kill(child, c.signal);
        int raw = 0;
        ASSERT_EQ(::waitpid(child, &raw, 0), child);
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal instead of cleanly";
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        const size_t outputs = expectOnlyWholeOutputs(at("out"));
        // awaitFirstOutput has already seen one output, so zero would mean the whole output was
        // removed; reaching kItems would mean the signal did not stop the run.
        EXPECT_GT(outputs, 0u);
        EXPECT_LT(outputs, size_t{kItems}) << "the run went on after the signal";
    }
}

// A reader that went away (`vantor extract … | head -1`) ends the run as a
// closed pipe ends any tool: by SIGPIPE, silently, once what was in flight is
// cleaned up.
TEST_F(InterruptedRun, ClosedPipeEndsTheRunQuietly) {
    // Each case is expected to die of SIGPIPE, so each one writes to standard output at some
    // point, including those whose files go to out.
    const std::vector<std::string> cases[] = {
        {"extract", "big.pak", "-o", "out"},
        {"extract", "big.pak", "--png", "-o", "out", "-j", "2"},
        convertAll({"-o", "out"}),
        {"convert", "one.lfg", "-o", "-"},
        {"extract", "big.pak", "P1000.LFG", "-o", "-"},
        {"list", "big.pak"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front() + " " + args.back());
        fs::remove_all(at("out"));
        fs::create_directory(at("out"));
        int ends[2];
        // The read end is closed before the child starts, so the pipe has no reader from the
        // outset and the child's first write to it raises SIGPIPE.
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);  // nobody reads
        const pid_t child = start(args, ends[1]);
        ::close(ends[1]);
        int raw = 0;
        ASSERT_EQ(::waitpid(child, &raw, 0), child);
        // Unlike the signals test, here ending by the signal itself is what is wanted.
        ASSERT_TRUE(WIFSIGNALED(raw)) << "exit status " << WEXITSTATUS(raw);
        EXPECT_EQ(WTERMSIG(raw), SIGPIPE);
        // Also requires an empty stderr, and fewer outputs than inputs.
        EXPECT_LT(expectOnlyWholeOutputs(at("out")), size_t{kItems});
    }
}

}  // namespace
}  // namespace vantor
