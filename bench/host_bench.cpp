// vantor extract --png and vantor gallery end to end, as a user runs them: the
// program started on an archive of the benchmark pictures, with one job and
// with two, timed by the wall clock from start to exit. Each command's output
// is checked once before the timing: every picture's PNG holds its pixels.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/pak_writer.h"
#include "bench/bench_pictures.h"
#include "bench/registry.h"
#include "host/png_codec.h"

// Handed to posix_spawn so vantor runs with this process's environment.
extern char** environ;

namespace vantor::bench {

namespace {

namespace fs = std::filesystem;

// The twelve benchmark pictures this many times over: 192 members.
constexpr int kCopies = 16;

// Built once by batch() and shared by every benchmark of this file.
struct Batch {
    fs::path folder;   // a scratch folder of this run, removed at exit
    fs::path archive;  // folder/batch.pak
    std::vector<std::string> names;
    std::vector<const BenchPicture*> pictures;  // of each member
};

std::string memberName(int n, const BenchPicture& picture) {
    char name[16];
    // Names like "P007.LF2" fit the scrambled layout: a 4-character base and a 3-character
    // extension.
    std::snprintf(name, sizeof name, "P%03d.%s", n, picture.format == Format::lf2 ? "LF2" : "LFG");
    return name;
}

const Batch& batch() {
    static const Batch made = [] {
        Batch b;
        // The process id keeps runs started side by side apart.
        b.folder = fs::temp_directory_path() / ("vantor-host-bench-" + std::to_string(::getpid()));
        fs::create_directories(b.folder);
        b.archive = b.folder / "batch.pak";
        std::vector<authoring::PakMember> members;
        for (int copy = 0; copy < kCopies; ++copy) {
            for (const BenchPicture& picture : benchPictures()) {
                // Numbering follows names.size(), so it runs through all copies: the 192 members
                // are P000 to P191.
                b.names.push_back(memberName(static_cast<int>(b.names.size()), picture));
                b.pictures.push_back(&picture);
                members.push_back({b.names.back(), picture.file});
            }
        }
        // With a key given, writeScrambledPak skips hashing every member.
        const std::vector<uint8_t> archive = authoring::writeScrambledPak(
            members, authoring::PakKey{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        std::ofstream(b.archive, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
        // At exit, batch() returns the list already built and its folder is removed with all
        // output.
        std::atexit([] { fs::remove_all(batch().folder); });
        return b;
    }();
    return made;
}

// Runs vantor with `args`, its output lines discarded; true when it exits 0.
bool runVantor(const std::vector<std::string>& args) {
    std::vector<std::string> all = {VANTOR_BENCH_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into all, which outlives the spawn.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to /dev/null; standard error is left open.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child is waited for only when the spawn succeeded.
    return failed == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as empty, which the decode then refuses inside the try.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<uint8_t>& pixelsOf(const BenchPicture& picture) {
    return picture.format == Format::lf2 ? picture.lf2.pixels : picture.lfg.pixels;
}

// Every member came out as NAME.png holding its picture's indices.
bool holdsEveryPicture(const fs::path& out) {
    const Batch& b = batch();
    for (size_t i = 0; i < b.names.size(); ++i) {
        // The stem drops the extension: "P000.LF2" is looked for as "P000.png".
        const fs::path png = out / (fs::path(b.names[i]).stem().string() + ".png");
        try {
            const host::IndexedImage image = host::decodeIndexedPng(readFile(png), png.string());
            // Compared against the image's own pixel indices, not the bottom-up reference rows.
            if (image.indices != pixelsOf(*b.pictures[i])) return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

enum class Command { extractPng, gallery };

std::vector<std::string> argumentsFor(Command command, const fs::path& out, int jobs) {
    const std::string archive = batch().archive.string();
    const std::string j = std::to_string(jobs);
    if (command == Command::extractPng) {
        return {"extract", archive, "--png", "-o", out.string(), "-j", j, "-q"};
    }
    return {"gallery", archive, "-o", out.string(), "-j", j, "-q"};
}

void runCommand(benchmark::State& state, Command command, int jobs) {
    const fs::path out = batch().folder / ("out-" + std::to_string(jobs));
    // Removes output of an earlier run so the check sees only this one.
    fs::remove_all(out);
    if (!runVantor(argumentsFor(command, out, jobs)) || !holdsEveryPicture(out) ||
        (command == Command::gallery && !fs::is_regular_file(out / "index.html"))) {
        state.SkipWithError("vantor did not write every picture");
        return;
    }
    for (auto _ : state) {
        // Removing the output stays outside the timed part; each timed run writes every file
        // again.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (!runVantor(argumentsFor(command, out, jobs))) {
            state.SkipWithError("vantor failed");
            return;
        }
    }
    fs::remove_all(out);
    // Items are pictures: iterations times the 192 members.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch().names.size()));
}

}  // namespace

void registerHostBenchmarks() {
    // Real time is used because the work runs in a child process, whose CPU time this process does
    // not count.
    for (const int jobs : {1, 2}) {
        const std::string suffix = "/j" + std::to_string(jobs);
        benchmark::RegisterBenchmark(("host/extract-png" + suffix).c_str(), runCommand,
                                     Command::extractPng, jobs)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("host/gallery" + suffix).c_str(), runCommand,
                                     Command::gallery, jobs)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace vantor::bench
