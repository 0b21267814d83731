// A plug-in loaded as the host loads it (tests/support/plugin_library.h), with
// the exports the benchmarks call; what is missing is an exception, not a null.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/plugin_library.h"

namespace vantor::bench {

class LoadedPlugin : public harness::PluginLibrary {
public:
    // Throws std::runtime_error when the library or an export is missing.
    explicit LoadedPlugin(const std::filesystem::path& path);
};

// The plug-ins the build ships, and the ones built with the plain decoder for
// comparison.
std::string pluginPath(const std::string& name);
std::string plainPluginPath(const std::string& name);

}  // namespace vantor::bench
