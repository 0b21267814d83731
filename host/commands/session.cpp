/*
 * Opens a session on the folder pluginFolder resolves from the option, refusing a folder that is
 * missing or yields no plug-ins, and prints any failure as one prefixed error line.
 */
#include <cstdio>

#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/plugin_folder.h"
#include "host/progress.h"

namespace vantor::host {

Session openSession(const std::string& pluginDirOption) {
    const std::filesystem::path folder = pluginFolder(pluginDirOption);
    if (!std::filesystem::is_directory(folder)) {
        throw Failure(folder.string(),
                      "no such plug-in folder (use --plugin-dir or VANTOR_PLUGIN_DIR)");
    }
    LoadedPlugins loaded = loadPlugins(folder);
    if (loaded.plugins.empty()) throw Failure(folder.string(), "no plug-ins in this folder");
    // Skipped entries stay in the session for the plugins command to list.
    return Session{std::move(loaded.plugins), std::move(loaded.skipped)};
}

void reportFailure(const std::exception& failure) {
    printErrorLine(std::string("vantor: ") + failure.what());
}

}  // namespace vantor::host
