// What list and info tell a script about a PAK archive beyond the plug-in's
// listing, so that it can pack one like it: the layout and the key.
#pragma once

#include <filesystem>
#include <string>

#include "host/plugin.h"

namespace vantor::host {

// `"layout": "...", ` and, for a scrambled archive with members, `"key":
// "<22 hex digits>", ` for a PAK archive's JSON object; empty for other
// formats.
std::string archiveShapeJson(const Plugin& extractor, const std::filesystem::path& file);

}  // namespace vantor::host
