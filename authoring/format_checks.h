// What the readers refuse, said in words for whoever makes a file: the
// writers and vantor's encode and pack ask these before they write, so that
// nothing is made that a plug-in would not take back. The limits themselves
// are the plug-ins' own (frame/format_limits.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantor::authoring {

// Why an LFG picture of this position and size cannot be written, or nothing.
std::optional<std::string> lfgGeometryProblem(uint64_t left, uint64_t top, uint64_t width,
                                              uint64_t height);

// The same for LF2.
std::optional<std::string> lf2GeometryProblem(uint64_t left, uint64_t top, uint64_t width,
                                              uint64_t height);

// Why the archive plug-in would refuse to extract a member of this name (as
// the listing shows it), or nothing.
std::optional<std::string> memberNameProblem(const std::string& name);

// Why the archive plug-in would refuse to extract a member of this size, or
// nothing.
std::optional<std::string> memberSizeProblem(uint64_t size);

}  // namespace vantor::authoring
