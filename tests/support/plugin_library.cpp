/*
 * Loads a plug-in shared library and resolves the platform's block calls and the test hooks
 * through its handle. A failed load is reported to onMissing, and construction returns with every
 * pointer left null. Otherwise each symbol goes through find, which reports a missing export and
 * leaves that pointer null.
 */
#include "tests/support/plugin_library.h"

namespace vantor::harness {

// The folder comes from the VANTOR_BUILT_PLUGIN_DIR macro.
std::filesystem::path builtPluginFolder() { return VANTOR_BUILT_PLUGIN_DIR; }

std::filesystem::path builtPlugin(const std::string& name) {
    // For example, "ostrin" gives ostrin.so in that folder.
    return builtPluginFolder() / (name + ".so");
}

PluginLibrary::PluginLibrary(const std::filesystem::path& path, MissingHandler onMissing)
    : path_(path.string()), onMissing_(onMissing) {
    std::string error;
    library_ = host::SharedLibrary::open(path, error);
    if (!library_) {
        onMissing_("cannot load " + path_ + ": " + error);
        return;
    }
    // The decltype of each member gives the exact type of the platform declaration it stands in
    // for.
    blockCalls_ = {get<decltype(blockCalls_.lock)>("LocalLock"),
                   get<decltype(blockCalls_.unlock)>("LocalUnlock"),
                   get<decltype(blockCalls_.size)>("LocalSize"),
                   get<decltype(blockCalls_.free)>("LocalFree")};
    hooks_ = {get<VantorFailAllocationAfterFn>("VantorFailAllocationAfter"),
              get<VantorAllocationFailureHappenedFn>("VantorAllocationFailureHappened"),
              get<VantorLiveBlockCountFn>("VantorLiveBlockCount"),
              get<VantorLastStatusFn>("VantorLastStatus"),
              get<decltype(hooks_.recordStatus)>("VantorRecordStatus")};
}

// Unlike find, this never calls onMissing, so a symbol can be probed without reporting it.
bool PluginLibrary::exports(const char* symbol) const {
    return library_ && library_->symbol(symbol) != nullptr;
}

// A library that did not load was reported already.
void* PluginLibrary::find(const char* symbol) const {
    // Returning early here keeps an unloaded library from producing a second report for every
    // symbol.
    if (!library_) return nullptr;
    void* address = library_->symbol(symbol);
    if (address == nullptr) onMissing_(path_ + " does not export " + symbol);
    return address;
}

}  // namespace vantor::harness
