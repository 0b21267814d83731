// Paths on Windows beyond MAX_PATH (260) characters. Plug-ins open files with
// the system's narrow calls, which reach no further than that; the host opens
// them with wide calls, which reach further.
#pragma once

#include <filesystem>
#include <string>

namespace vantor::host {

// On Windows: the path as given when its full form is shorter than MAX_PATH;
// else its 8.3 short form when that is shorter; else the path as given, and
// the plug-in's own failure is reported. Elsewhere: the path as given.
std::string pluginPath(const std::filesystem::path& file);

// The path for the host's own file calls. On Windows: as given when its full
// form is shorter than MAX_PATH, else the full form after "\\?\", which
// reaches past it on any Windows. Elsewhere: as given.
std::filesystem::path systemPath(const std::filesystem::path& file);

}  // namespace vantor::host
