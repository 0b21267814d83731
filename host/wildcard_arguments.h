// File arguments holding '*' or '?' in their last component, expanded by the
// program: cmd.exe hands them over as typed, where a POSIX shell would have
// expanded them. Matching ignores case, as Windows does, and the matches come
// in a fixed order: by name in upper-cased byte order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor::host {

// One entry of a folder listing.
struct FolderEntry {
    std::string name;
    bool isFile = false;  // a regular file, or a link to one
};

// Whether the last component of the argument (after its last '/', '\\' or
// drive colon) holds '*' or '?'.
bool hasWildcard(std::string_view argument);

// The files of the listing (the folder the argument names before its last
// component) that the last component matches, each written as the argument's
// folder part followed by its name, in the fixed order. Folders never match.
std::vector<std::string> matchingFiles(std::string_view argument,
                                       const std::vector<FolderEntry>& listing);

// Each argument with a wildcard replaced by the files it matches, the others
// kept; throws Failure "PATTERN: no file matches" for one that matches none.
std::vector<std::string> expandFileArguments(const std::vector<std::string>& arguments);

// An argument that must name one file: a wildcard that matches exactly one is
// replaced by it; none or several is a Failure naming the pattern.
std::string expandToOneFile(const std::string& argument);

// MEMBER=FILE arguments with the FILE side (after the first '=') expanded to
// one file; the member side is a name in the archive, not a file.
std::vector<std::string> expandReplacementFiles(const std::vector<std::string>& arguments);

}  // namespace vantor::host
