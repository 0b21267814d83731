// What a PAK archive must keep when it is written again: its layout, its key
// and its members' names in directory order. The writers (pak_writer.h) take
// exactly these back, so an archive they made is written again byte for byte.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/pak_writer.h"

namespace vantor::authoring {

struct PakShape {
    PakLayout layout = PakLayout::scrambled;
    // A scrambled archive's key; none for an empty one, whose directory
    // carries no key, and for the plain layout.
    std::optional<PakKey> key;
    // As the archive plug-in lists them.
    std::vector<std::string> names;
};

// Reads the head and the directory only. Throws std::runtime_error for a
// file that cannot be read or holds no directory of either layout.
PakShape readPakShape(const std::filesystem::path& archive);

// The key as 22 lower-case hex digits.
std::string pakKeyText(const PakKey& key);

// 22 hex digits of either case, or nothing.
std::optional<PakKey> parsePakKey(const std::string& text);

}  // namespace vantor::authoring
