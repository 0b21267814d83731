/*
 * Expands arguments whose last component holds '*' or '?' by listing the folder before that
 * component and keeping the regular files that matchesWildcard accepts. expandFileArguments lets a
 * pattern stand for many files, expandToOneFile demands exactly one, and expandReplacementFiles
 * applies the latter to the text after '='. A pattern with no match raises Failure. Arguments
 * without a wildcard pass as typed, unchecked.
 */
#include "host/wildcard_arguments.h"

#include <algorithm>
#include <filesystem>

#include "host/failure.h"
#include "host/file_pattern.h"

namespace vantor::host {

namespace {

// ':' counts, so "C:*.lf2" splits after the drive; "pics/a*.lf2" gives 5.
size_t lastComponentStart(std::string_view argument) {
    const size_t separator = argument.find_last_of("/\\:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// Folds ASCII letters only, so the order never depends on the locale.
std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The argument's folder as the listing needs it: "." for none.
std::filesystem::path folderOf(std::string_view argument) {
    const std::string_view folder = argument.substr(0, lastComponentStart(argument));
    return folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
}

std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) {
    std::vector<FolderEntry> listing;
    std::error_code error;
    // An unreadable folder yields the entries read so far, possibly none, instead of throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // Its own error code lets a failed type query count the entry as no file without ending
        // the listing.
        std::error_code kindError;
        listing.push_back({it->path().filename().string(), it->is_regular_file(kindError)});
    }
    return listing;
}

std::vector<std::string> matchesInItsFolder(const std::string& argument) {
    std::vector<std::string> files = matchingFiles(argument, listFolder(folderOf(argument)));
    if (files.empty()) throw Failure(argument, "no file matches");
    return files;
}

}  // namespace

bool hasWildcard(std::string_view argument) {
    return argument.find_first_of("*?", lastComponentStart(argument)) != std::string_view::npos;
}

std::vector<std::string> matchingFiles(std::string_view argument,
                                       const std::vector<FolderEntry>& listing) {
    const size_t start = lastComponentStart(argument);
    const std::string_view pattern = argument.substr(start);
    std::vector<std::string> names;
    for (const FolderEntry& entry : listing) {
        if (entry.isFile && matchesWildcard(pattern, entry.name)) names.push_back(entry.name);
    }
    // {"b.lf2", "a.lf2", "A.LF2"} sorts to A.LF2, a.lf2, b.lf2: equal upper-cased names fall back
    // to byte order.
    std::ranges::sort(names, [](const std::string& a, const std::string& b) {
        const std::string upperA = upperAscii(a), upperB = upperAscii(b);
        return upperA != upperB ? upperA < upperB : a < b;
    });
    std::vector<std::string> files;
    for (const std::string& name : names)
        files.push_back(std::string(argument.substr(0, start)) + name);
    return files;
}

std::vector<std::string> expandFileArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        if (!hasWildcard(argument)) {
            expanded.push_back(argument);
            continue;
        }
        // Matches take the pattern's place, so argument order is kept.
        for (std::string& file : matchesInItsFolder(argument)) expanded.push_back(std::move(file));
    }
    return expanded;
}

std::string expandToOneFile(const std::string& argument) {
    if (!hasWildcard(argument)) return argument;
    const std::vector<std::string> files = matchesInItsFolder(argument);
    if (files.size() == 1) return files.front();
    std::string listed;
    // Five matches read "matches 5 files (x, y, z, ...): name one".
    for (size_t i = 0; i < files.size() && i < 3; ++i) listed += (i == 0 ? "" : ", ") + files[i];
    if (files.size() > 3) listed += ", ...";
    throw Failure(argument,
                  "matches " + std::to_string(files.size()) + " files (" + listed + "): name one");
}

std::vector<std::string> expandReplacementFiles(const std::vector<std::string>& arguments) {
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        // Only the first '=' splits, so "a=b=c" expands "b=c"; an argument without '=' is kept
        // unexpanded.
        const size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            expanded.push_back(argument);
        } else {
            expanded.push_back(argument.substr(0, equals + 1) +
                               expandToOneFile(argument.substr(equals + 1)));
        }
    }
    return expanded;
}

}  // namespace vantor::host
