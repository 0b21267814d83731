// Reading a whole input file named by the user, with problems said in words
// that name it: "no such file", "is a folder", "permission denied".
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace vantor::host {

std::vector<uint8_t> readInputFile(const std::string& path);

// Why a file could not be opened, from errno, in those words.
std::string openProblem(int error);

// The same for a failed filesystem call.
std::string fileProblem(const std::error_code& error);

}  // namespace vantor::host
