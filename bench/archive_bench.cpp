// Extracting every member of a generated archive through the shipped kavrel,
// in the order vantor calls it (host/archive.cpp): recognise from a handle,
// list, then for each member look it up and extract it to memory. Archives
// of 1,000, 4,000 and 16,000 members of one size, so that time per member
// shows whether the plug-in's work grows with the archive. Scrambled layout
// only: recognition takes plain archives of at most 1,024 entries.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "authoring/pak_writer.h"
#include "bench/loaded_plugin.h"
#include "bench/registry.h"
#include "frame/platform.h"

namespace vantor::bench {

namespace {

constexpr size_t kMemberBytes = 512;

std::vector<authoring::PakMember> members(int count) {
    std::vector<authoring::PakMember> all;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%07d.BIN", i);
        std::vector<uint8_t> bytes(kMemberBytes);
        for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<uint8_t>(i * 7 + j * 13);
        all.push_back({name, std::move(bytes)});
    }
    return all;
}

// The archive in a file of its own, removed when the benchmark ends.
class ArchiveFile {
public:
    explicit ArchiveFile(const std::vector<authoring::PakMember>& all)
        : path_(std::filesystem::temp_directory_path() /
                ("vantor-bench-" + std::to_string(::getpid()) + "-" + std::to_string(all.size()) +
                 ".pak")) {
        // A fixed key: the derived one hashes every member, which is not what is measured.
        const std::vector<uint8_t> archive =
            authoring::writeScrambledPak(all, authoring::PakKey{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5});
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
    }
    ~ArchiveFile() { std::filesystem::remove(path_); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

struct Kavrel {
    LoadedPlugin plugin{pluginPath("kavrel")};
    IsSupportedFn isSupported = plugin.get<IsSupportedFn>("IsSupported");
    GetArchiveInfoFn getArchiveInfo = plugin.get<GetArchiveInfoFn>("GetArchiveInfo");
    GetFileInfoFn getFileInfo = plugin.get<GetFileInfoFn>("GetFileInfo");
    GetFileFn getFile = plugin.get<GetFileFn>("GetFile");
};

// The whole host order once; each member's bytes go to see(index, bytes,
// size). Throws when a call fails or the listing is not the members'.
template <class See>
void extractAll(const Kavrel& kavrel, const std::string& path, size_t memberCount, See see) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int supported = kavrel.isSupported(path.c_str(), static_cast<uintptr_t>(fd));
    close(fd);
    if (supported != VANTOR_SUPPORTED) throw std::runtime_error("not recognised");
    HLOCAL listing = nullptr;
    if (kavrel.getArchiveInfo(path.c_str(), 0, VANTOR_INPUT_FILE, &listing) != VANTOR_OK) {
        throw std::runtime_error("not listed");
    }
    std::vector<FileInfoRecord> records(memberCount);
    const bool complete = LocalSize(listing) == (memberCount + 1) * sizeof(FileInfoRecord);
    if (complete) std::memcpy(records.data(), LocalLock(listing), memberCount * sizeof records[0]);
    LocalUnlock(listing);
    LocalFree(listing);
    if (!complete) throw std::runtime_error("listing of the wrong size");

    for (size_t i = 0; i < memberCount; ++i) {
        FileInfoRecord record{};
        if (kavrel.getFileInfo(path.c_str(), 0, records[i].fileName, VANTOR_INPUT_FILE, &record) !=
            VANTOR_OK) {
            throw std::runtime_error("lookup failed");
        }
        HLOCAL member = nullptr;
        if (kavrel.getFile(path.c_str(), record.position, reinterpret_cast<char*>(&member),
                           VANTOR_INPUT_FILE | VANTOR_OUTPUT_MEMORY, nullptr, 0) != VANTOR_OK) {
            throw std::runtime_error("extraction failed");
        }
        see(i, static_cast<const uint8_t*>(LocalLock(member)), LocalSize(member));
        LocalUnlock(member);
        LocalFree(member);
    }
}

void extractArchive(benchmark::State& state, int memberCount) {
    const auto all = members(memberCount);
    const ArchiveFile file(all);
    const Kavrel kavrel;
    bool same = true;
    extractAll(kavrel, file.path(), all.size(), [&](size_t i, const uint8_t* bytes, size_t size) {
        same = same && size == all[i].bytes.size() &&
               std::memcmp(bytes, all[i].bytes.data(), size) == 0;
    });
    if (!same) {
        state.SkipWithError("kavrel does not give the members back");
        return;
    }
    for (auto _ : state) {
        extractAll(kavrel, file.path(), all.size(),
                   [](size_t, const uint8_t* bytes, size_t) { benchmark::DoNotOptimize(bytes); });
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * memberCount);
}

}  // namespace

void registerArchiveBenchmarks() {
    for (const int count : {1000, 4000, 16000}) {
        const std::string name = "extract/scrambled/" + std::to_string(count);
        benchmark::RegisterBenchmark(name.c_str(), extractArchive, count)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace vantor::bench
