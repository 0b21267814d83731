// What went wrong with a file, said in words rather than as the system's
// error text: "no space left on the device", "path too long", "already
// exists". Used for outputs, where the cause decides what the user does next.
#pragma once

#include <string>
#include <system_error>

namespace vantor::host {

// From an errno value.
std::string systemProblem(int error);

// From a failed filesystem call.
std::string systemProblem(const std::error_code& error);

}  // namespace vantor::host
