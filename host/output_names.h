// The names the outputs of one run are written under, settled before any of
// them is written, so that two outputs never land on one name and the later
// one silently replaces the earlier (with --force) or is refused as if it
// existed before the run.
//
// The rule: an output asks for its names in order of preference and gets the
// first that no earlier output of the run holds; when every one is held, it
// gets the first name with "~N" before its extension, N counting from 2 up to
// the first free one (hello.txt and HELLO.TXT on a folder that ignores case:
// HELLO~2.TXT). Where the output folder ignores case, as FAT, exFAT and NTFS
// do, names that differ only in the case of ASCII letters are one name.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantor::host {

struct OutputName {
    std::filesystem::path path;
    // Set when the output did not get its first choice: what to tell the user.
    std::optional<std::string> renamed;
};

class OutputNames {
public:
    // `owner` says whose output it is in the note about a renamed output
    // ("a.pak: TITLE.LFG", "b/T.LFG").
    OutputName claim(const std::filesystem::path& folder, const std::vector<std::string>& names,
                     const std::string& owner);

private:
    struct Holder {
        std::filesystem::path path;
        std::string owner;
    };
    bool ignoresCase(const std::filesystem::path& folder);
    std::string key(const std::filesystem::path& folder, const std::string& name);

    std::map<std::filesystem::path, bool> caseless_;
    std::map<std::string, Holder> held_;
};

// Whether names in `folder` that differ only in case are one name, found by
// creating a private file there and looking for it under another case.
// Answers false when the folder cannot be probed.
bool folderIgnoresCase(const std::filesystem::path& folder);

// The one line that tells the user an output went under another name.
std::string describeRenamed(const std::string& owner, const std::filesystem::path& written,
                            const std::filesystem::path& wanted, const std::string& holder,
                            bool onlyByCase);

}  // namespace vantor::host
