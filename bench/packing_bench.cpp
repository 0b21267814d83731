// The PAK packer on the twelve benchmark pictures, in both layouts, in MB/s
// of member bytes. The archive is checked through the shipped kavrel first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "authoring/pak_writer.h"
#include "bench/bench_pictures.h"
#include "bench/loaded_plugin.h"
#include "bench/registry.h"
#include "frame/platform.h"

namespace vantor::bench {

namespace {

enum class Layout { scrambled, plain };

// Names the members PICT10, PICT11 and so on in picture order, so the third picture becomes PICT12
// with .LF2 or .LFG after it, depending on its format.
std::vector<authoring::PakMember> members() {
    std::vector<authoring::PakMember> all;
    int n = 0;
    for (const BenchPicture& picture : benchPictures()) {
        const char* extension = picture.format == Format::lf2 ? ".LF2" : ".LFG";
        all.push_back({"PICT" + std::to_string(10 + n++) + extension, picture.file});
    }
    return all;
}

std::vector<uint8_t> pack(const std::vector<authoring::PakMember>& all, Layout layout) {
    // A fixed key keeps the scrambled archives alike from run to run.
    return layout == Layout::plain ? authoring::writePlainPak(all)
                                   : authoring::writeScrambledPak(
                                         all, authoring::PakKey{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

// kavrel recognises the archive, lists every member, and gives the last one
// back byte for byte.
bool kavrelReadsBack(const std::vector<uint8_t>& archive,
                     const std::vector<authoring::PakMember>& all) {
    // The process id in the name keeps runs that happen at the same time from writing to the same
    // temporary archive.
    const auto path = std::filesystem::temp_directory_path() /
                      ("vantor-bench-" + std::to_string(::getpid()) + ".pak");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    const LoadedPlugin kavrel(pluginPath("kavrel"));
    // The head is zero-padded up to VANTOR_HEAD_BYTES, so IsSupported always gets a full-length
    // head, even for an archive shorter than that.
    std::vector<uint8_t> head(VANTOR_HEAD_BYTES, 0);
    std::memcpy(head.data(), archive.data(), std::min(head.size(), archive.size()));
    bool ok = kavrel.get<IsSupportedFn>("IsSupported")(
                  "bench.pak", reinterpret_cast<uintptr_t>(head.data())) == VANTOR_SUPPORTED;
    HLOCAL listing = nullptr;
    // Each step runs only if the ones before it passed, so the first failure short-circuits every
    // later plug-in call.
    ok = ok &&
         kavrel.get<GetArchiveInfoFn>("GetArchiveInfo")(path.c_str(), 0, 0, &listing) == VANTOR_OK;
    if (ok) {
        // The listing must hold exactly one record per member plus one more; anything else counts
        // as a failure.
        ok = LocalSize(listing) == (all.size() + 1) * sizeof(FileInfoRecord);
        LocalFree(listing);
    }
    FileInfoRecord record{};
    // Only the last member is looked up, and its record's position tells GetFile where to start
    // reading.
    ok = ok && kavrel.get<GetFileInfoFn>("GetFileInfo")(path.c_str(), 0, all.back().name.c_str(), 0,
                                                        &record) == VANTOR_OK;
    HLOCAL member = nullptr;
    // With VANTOR_OUTPUT_MEMORY, GetFile stores a local memory handle through the pointer it is
    // given, so the handle's address is passed disguised as the output buffer.
    ok = ok && kavrel.get<GetFileFn>("GetFile")(path.c_str(), record.position,
                                                reinterpret_cast<char*>(&member),
                                                VANTOR_OUTPUT_MEMORY, nullptr, 0) == VANTOR_OK;
    if (ok) {
        const auto& bytes = all.back().bytes;
        ok = LocalSize(member) == bytes.size() &&
             std::memcmp(LocalLock(member), bytes.data(), bytes.size()) == 0;
        LocalUnlock(member);
        LocalFree(member);
    }
    // The temporary archive is removed whether or not the checks passed.
    std::filesystem::remove(path);
    return ok;
}

void packArchive(benchmark::State& state, Layout layout) {
    const auto all = members();
    // The readback check runs once, before timing starts, so an archive kavrel cannot read skips
    // the benchmark rather than being measured.
    if (!kavrelReadsBack(pack(all, layout), all)) {
        state.SkipWithError("kavrel does not read the archive back");
        return;
    }
    size_t memberBytes = 0;
    for (const auto& m : all) memberBytes += m.bytes.size();
    for (auto _ : state) benchmark::DoNotOptimize(pack(all, layout));
    // Throughput counts the input member bytes, not the archive size, so both layouts are measured
    // against the same total: 1000 iterations over 3 MB of members report 3 GB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * memberBytes));
}

}  // namespace

void registerPackingBenchmarks() {
    benchmark::RegisterBenchmark("pack/scrambled", packArchive, Layout::scrambled);
    benchmark::RegisterBenchmark("pack/plain", packArchive, Layout::plain);
}

}  // namespace vantor::bench
