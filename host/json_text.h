// Text for the --json outputs.
#pragma once

#include <string>

namespace vantor::host {

// A JSON string of `text`. Names from files are bytes, not UTF-8: anything
// outside printable ASCII is escaped, bytes of 0x80 and above as the Latin-1
// characters they are.
std::string jsonString(const std::string& text);

}  // namespace vantor::host
