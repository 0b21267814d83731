#include "host/output_names.h"

#include <cctype>
#include <random>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantor::host {

namespace {

namespace fs = std::filesystem;

std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// NAME.EXT as NAME~N.EXT; a name without an extension, or one that is all
// extension (".profile"), takes ~N at its end.
std::string numbered(const std::string& name, unsigned n) {
    size_t stemEnd = name.rfind('.');
    if (stemEnd == std::string::npos || stemEnd == 0) stemEnd = name.size();
    std::string result(name, 0, stemEnd);
    result += '~';
    result += std::to_string(n);
    result.append(name, stemEnd);
    return result;
}

// One spelling for every way of naming the same folder.
fs::path folderKey(const fs::path& folder) {
    std::error_code ignored;
    const fs::path canonical =
        fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ignored);
    return canonical.empty() ? folder.lexically_normal() : canonical;
}

}  // namespace

#if defined(_WIN32)
// Windows folders ignore case unless set otherwise, which is rare enough to
// treat every folder as ignoring it: at worst a name gets ~N it did not need.
bool folderIgnoresCase(const fs::path&) { return true; }
#else
namespace {

std::string upperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool folderIgnoresCase(const fs::path& folder) {
    static std::mt19937_64 random{std::random_device{}()};
    // Letters only, so that the probe's name changes with case throughout.
    std::string name = ".vantor-case-";
    for (int i = 0; i < 12; ++i) name += static_cast<char>('a' + random() % 26);
    name += ".tmp";
    const fs::path probe = (folder.empty() ? fs::path(".") : folder) / name;
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) return false;
    ::close(file);
    struct stat seen {};
    const fs::path other = probe.parent_path() / upperAscii(name);
    const bool caseless = ::lstat(other.c_str(), &seen) == 0;
    ::unlink(probe.c_str());
    return caseless;
}
#endif

bool OutputNames::ignoresCase(const fs::path& folder) {
    const auto known = caseless_.find(folder);
    if (known != caseless_.end()) return known->second;
    const bool caseless = folderIgnoresCase(folder);
    caseless_.emplace(folder, caseless);
    return caseless;
}

std::string OutputNames::key(const fs::path& folder, const std::string& name) {
    return (folder / (ignoresCase(folder) ? lowerAscii(name) : name)).string();
}

OutputName OutputNames::claim(const fs::path& folder, const std::vector<std::string>& names,
                              const std::string& owner) {
    const fs::path where = folderKey(folder);
    auto take = [&](const std::string& name) -> std::optional<OutputName> {
        // One owner may hold two names (a picture and its stored bytes,
        // only one of which is written) but never another's.
        const auto held = held_.find(key(where, name));
        if (held != held_.end() && held->second.owner != owner) return std::nullopt;
        if (held == held_.end()) held_.emplace(key(where, name), Holder{folder / name, owner});
        return OutputName{folder / name, std::nullopt};
    };
    std::optional<OutputName> taken;
    for (const std::string& name : names) {
        if ((taken = take(name))) break;
    }
    for (unsigned n = 2; !taken; ++n) taken = take(numbered(names.front(), n));
    if (taken->path != folder / names.front()) {
        const Holder& holder = held_.at(key(where, names.front()));
        const bool onlyByCase = holder.path.filename() != names.front();
        taken->renamed =
            describeRenamed(owner, taken->path, folder / names.front(), holder.owner, onlyByCase);
    }
    return *taken;
}

std::string describeRenamed(const std::string& owner, const fs::path& written,
                            const fs::path& wanted, const std::string& holder, bool onlyByCase) {
    std::string line = owner + ": written as " + written.string() + ", since " + wanted.string() +
                       " is the output of " + holder;
    if (onlyByCase) line += " (this folder ignores case)";
    return line;
}

}  // namespace vantor::host
