// What the plug-in interface does not report but a script may want, read
// from the file's own header: the layout of a PAK archive and the scan order
// of an LFG picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "host/plugin.h"

namespace vantor::host {

enum class PakLayout { scrambled, plain };

// A PAK archive's layout by the magic: only the scrambled layout has one.
PakLayout pakLayoutOf(const std::filesystem::path& file);

// "scrambled" or "plain" for a PAK archive; empty for other formats.
std::string archiveLayout(const Plugin& extractor, const std::filesystem::path& file);

// "rows" or "columns" for an LFG picture; empty for other formats.
std::string pictureScanOrder(const Plugin& filter, const std::filesystem::path& file);

// The same of a picture in memory.
std::string pictureScanOrder(const Plugin& filter, std::span<const uint8_t> bytes);

}  // namespace vantor::host
