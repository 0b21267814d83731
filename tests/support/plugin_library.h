// A plug-in loaded the way a host loads it (host/shared_library.h), with the
// platform's block calls and test hooks (frame/platform/test_hooks.h) found
// through its handle. The tests, the fuzz targets and the benchmarks each wrap
// it with their own answer to a library or symbol that is missing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "frame/platform.h"
#include "frame/status.h"
#include "host/shared_library.h"

namespace vantor::harness {

// Told what is missing. It may return, and the symbol is then null; or throw,
// or end the program.
using MissingHandler = void (*)(const std::string& message);

// The build's plug-in folder, and the plug-in of that name ("ostrin",
// "umbrel", "kavrel") in it.
std::filesystem::path builtPluginFolder();
std::filesystem::path builtPlugin(const std::string& name);

class PluginLibrary {
public:
    PluginLibrary(const std::filesystem::path& path, MissingHandler onMissing);
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The symbol as the given function pointer type; onMissing hears of a
    // missing one.
    template <class Fn>
    Fn get(const char* symbol) const {
        return reinterpret_cast<Fn>(find(symbol));
    }

    bool exports(const char* symbol) const;

    // The block calls a host uses on what a plug-in hands out.
    void* lock(HLOCAL block) const { return blockCalls_.lock(block); }
    void unlock(HLOCAL block) const { blockCalls_.unlock(block); }
    size_t size(HLOCAL block) const { return blockCalls_.size(block); }
    // Null when the platform released the block.
    HLOCAL freeBlock(HLOCAL block) const { return blockCalls_.free(block); }

    // The next n allocations succeed and the one after them fails; a negative
    // n disarms the failure.
    void failAllocationAfter(int n) const { hooks_.failAllocationAfter(n); }
    bool allocationFailureHappened() const { return hooks_.allocationFailureHappened() != 0; }
    long liveBlocks() const { return hooks_.liveBlockCount(); }

    // The reason behind the last result a plug-in call answered.
    Status lastStatus() const { return static_cast<Status>(hooks_.lastStatus()); }
    // Makes lastStatus kNoStatus until a call records one, so that a call
    // that records nothing cannot pass for one that recorded the reason
    // expected.
    void forgetStatus() const { hooks_.recordStatus(kNoStatus); }
    static constexpr int kNoStatus = -1;

private:
    void* find(const char* symbol) const;

    struct BlockCalls {
        decltype(&LocalLock) lock;
        decltype(&LocalUnlock) unlock;
        decltype(&LocalSize) size;
        decltype(&LocalFree) free;
    };
    struct Hooks {
        VantorFailAllocationAfterFn failAllocationAfter;
        VantorAllocationFailureHappenedFn allocationFailureHappened;
        VantorLiveBlockCountFn liveBlockCount;
        VantorLastStatusFn lastStatus;
        decltype(&VantorRecordStatus) recordStatus;
    };

    std::string path_;
    MissingHandler onMissing_;
    std::unique_ptr<host::SharedLibrary> library_;
    BlockCalls blockCalls_{};
    Hooks hooks_{};
};

}  // namespace vantor::harness
