// Reading a whole input file named by the user, with problems said in words
// that name it: "no such file", "is a folder", "permission denied".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::host {

std::vector<uint8_t> readInputFile(const std::string& path);

// Why a file could not be opened, from errno, in those words.
std::string openProblem(int error);

}  // namespace vantor::host
