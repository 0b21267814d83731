// Output files are written whole or not at all: the bytes go to a temporary
// file beside the target, which is moved into place only once complete. An
// existing file is replaced only when the caller allows it, and only a regular
// file: a link, folder, FIFO or device in the way is never replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace vantor::host {

// Throws Failure naming the target when the target exists and overwrite is
// false, or when the bytes cannot be written; nothing is left behind then.
void writeOutputFile(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     bool overwrite);

// Moves a finished file into place under the same rules.
void moveIntoPlace(const std::filesystem::path& finished, const std::filesystem::path& target,
                   bool overwrite);

// Refuses early, before any work, when the target exists and may not be
// replaced, or is not a regular file.
void checkWritable(const std::filesystem::path& target, bool overwrite);

// Makes the output folder and the folders above it where missing. A symbolic
// link to a folder is followed; one that leads nowhere is refused rather than
// created through.
void makeOutputFolder(const std::filesystem::path& folder);

}  // namespace vantor::host
