/*
 * Loads plug-ins through the harness with a handler that throws, and builds paths to the shipped
 * plug-ins and to the plain-decoder builds, which are named as .so files.
 */
#include "bench/loaded_plugin.h"

#include <stdexcept>

namespace vantor::bench {

namespace {

[[noreturn]] void throwMissing(const std::string& message) { throw std::runtime_error(message); }

}  // namespace

LoadedPlugin::LoadedPlugin(const std::filesystem::path& path) : PluginLibrary(path, throwMissing) {}

std::string pluginPath(const std::string& name) { return harness::builtPlugin(name).string(); }

std::string plainPluginPath(const std::string& name) {
    return std::string(VANTOR_BENCH_PLAIN_PLUGIN_DIR) + "/" + name + ".so";
}

}  // namespace vantor::bench
