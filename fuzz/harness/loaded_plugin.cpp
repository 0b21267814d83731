/*
 * Loads a built plug-in as a host would, ends the run with status 2 if that fails, and fails the
 * check when freeing a released block returns non-null.
 */
#include "fuzz/harness/loaded_plugin.h"

#include <cstdio>
#include <cstdlib>

#include "fuzz/harness/invariant.h"

namespace vantor::fuzz {

namespace {

[[noreturn]] void endTheRun(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(2);
}

}  // namespace

LoadedPlugin::LoadedPlugin(const std::string& name)
    : PluginLibrary(harness::builtPlugin(name), endTheRun) {}

// A non-null answer from freeBlock means the block was not released, which is a fuzz finding.
void LoadedPlugin::release(HLOCAL block) const { FUZZ_REQUIRE(freeBlock(block) == nullptr); }

}  // namespace vantor::fuzz
