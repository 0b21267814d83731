/*
 * Decides, for pack, which member name each input file gets and which input file stands for each
 * member of an original archive. packedMemberName upper-cases ASCII letters for the scrambled
 * layout and refuses a name with high bytes whose upper-cased listing would differ from its bytes.
 * packInputFiles turns a single folder argument into its regular files, sorted.
 * matchFilesToMembers pairs members with files in two passes, exact names first, so that a
 * case-only match never takes a file another member names exactly.
 */
#include "host/pack_members.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "host/failure.h"
#include "host/member_file_name.h"
#include "host/shift_jis_text.h"

namespace vantor::host {

namespace {

// Folds only 'a' to 'z', whatever the locale, so every other byte keeps its value.
char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCased(std::string name) {
    std::ranges::transform(name, name.begin(), upperCase);
    return name;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return upperCased(a) == upperCased(b);
}

std::string fileNameOf(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}

}  // namespace

std::string packedMemberName(const std::string& file, authoring::PakLayout layout) {
    const std::string name = fileNameOf(file);
    if (layout == authoring::PakLayout::plain) return name;
    if (!hasHighBytes(name)) return upperCased(name);
    // The listing folds 'a' to 'z' in every byte, trail bytes included.
    const std::string listed = upperCased(name);
    if (listed != name) {
        throw Failure(file, "its name \"" + escapedMemberName(name) +
                                "\" has bytes of 0x80 or above, so pack keeps it as it is, and "
                                "lower-case letters, which the scrambled listing would show as \"" +
                                escapedMemberName(listed) + "\": rename the file");
    }
    return name;
}

std::vector<std::string> packInputFiles(const std::vector<std::string>& arguments) {
    // Several arguments, or one that is not a folder, come back unchanged and unsorted.
    if (arguments.size() != 1 || !std::filesystem::is_directory(arguments.front()))
        return arguments;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(arguments.front())) {
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    }
    // Sorting by path keeps the member order independent of the order the directory listing
    // happens to give.
    std::ranges::sort(files);
    return files;
}

std::vector<std::string> matchFilesToMembers(const std::vector<std::string>& memberNames,
                                             const std::vector<std::string>& files,
                                             const std::string& original) {
    std::vector<std::optional<size_t>> fileOfMember(memberNames.size());
    std::vector<bool> taken(files.size(), false);
    // First pass: each member takes the first untaken file of exactly its name.
    for (size_t m = 0; m < memberNames.size(); ++m) {
        for (size_t f = 0; f < files.size() && !fileOfMember[m]; ++f) {
            if (!taken[f] && fileNameOf(files[f]) == memberNames[m]) {
                fileOfMember[m] = f;
                taken[f] = true;
            }
        }
    }
    // Second pass, ignoring case: with members A.TXT and B.TXT and files a.txt and B.TXT, B.TXT
    // went in the first pass and A.TXT now finds a.txt.
    for (size_t m = 0; m < memberNames.size(); ++m) {
        if (fileOfMember[m]) continue;
        const std::string shown = printableMemberName(memberNames[m]);
        for (size_t f = 0; f < files.size(); ++f) {
            if (taken[f] || !equalIgnoringCase(fileNameOf(files[f]), memberNames[m])) continue;
            // A second untaken case-insensitive match is refused rather than letting the first one
            // win.
            if (fileOfMember[m]) {
                throw Failure(original, "member \"" + shown + "\" matches both " +
                                            files[*fileOfMember[m]] + " and " + files[f] +
                                            " ignoring case: leave one of them out");
            }
            fileOfMember[m] = f;
        }
        if (!fileOfMember[m]) {
            throw Failure(original, "member \"" + shown + "\" has no file among the inputs");
        }
        taken[*fileOfMember[m]] = true;
    }
    // A file left over is refused, not dropped.
    for (size_t f = 0; f < files.size(); ++f) {
        if (!taken[f]) {
            throw Failure(files[f], "no member of " + original + " has this name");
        }
    }
    std::vector<std::string> matched;
    // Every entry is set here: a member without a file has already thrown.
    for (const auto& f : fileOfMember) matched.push_back(files[*f]);
    return matched;
}

}  // namespace vantor::host
