// Reading a whole input file named by the user, with problems said in words
// that name it: "no such file", "is a folder", "permission denied".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vantor::host {

// Refuses, naming it `name`, a path that is missing or not a regular file,
// without opening it: a FIFO would block the run, a device never end.
void requireRegularFile(const std::filesystem::path& path, const std::string& name);

// Refuses, naming it `name`, a regular file of more than `limit` bytes.
void requireAtMost(const std::filesystem::path& path, const std::string& name, uint64_t limit);

// A regular file of at most `limit` bytes, read whole.
std::vector<uint8_t> readInputFile(const std::string& path, uint64_t limit);

// "64 MiB", "2 GiB": a limit as messages say it.
std::string limitText(uint64_t bytes);

// Why a file could not be opened, from errno, in those words.
std::string openProblem(int error);

}  // namespace vantor::host
