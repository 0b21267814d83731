// Choosing the plug-in for a file the way a viewer does: the plug-ins whose
// file pattern matches the name are asked first, but IsSupported decides.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "frame/format_limits.h"
#include "host/plugin.h"
#include "host/standard_streams.h"

namespace vantor::host {

// What the plug-ins read whole: a picture file, and an archive, whose every
// byte must lie at an offset they can seek to.
inline constexpr uint64_t kMaxPictureInputBytes = limits::kMaxPictureFileBytes;
inline constexpr uint64_t kMaxArchiveInputBytes = limits::kMaxArchiveBytes;

// The first plug-in of `kind` that recognises the file from an open handle,
// or null. Throws Failure, naming the file `name` (by default its path), for
// anything but a regular file, and for one larger than the plug-ins read.
const Plugin* recogniseFile(const std::vector<Plugin>& plugins, PluginKind kind,
                            const std::filesystem::path& file, const std::string& name = {});

// The same for bytes held in memory (an archive member), from a head buffer.
const Plugin* recogniseBytes(const std::vector<Plugin>& plugins, PluginKind kind,
                             const std::string& name, std::span<const uint8_t> bytes);

// recogniseFile for the commands that need a plug-in: throws Failure naming
// the file when none recognises it.
const Plugin& requireArchiveExtractor(const std::vector<Plugin>& plugins, const NamedInput& input);
const Plugin& requirePictureFilter(const std::vector<Plugin>& plugins,
                                   const std::filesystem::path& file);

// Asks one plug-in about an open file; the first call of the archive order.
bool fileIsSupported(const Plugin& plugin, const std::filesystem::path& file);

}  // namespace vantor::host
