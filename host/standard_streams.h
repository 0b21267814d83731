// `-` on the command line: standard input read whole, standard output
// written whole, both as binary.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vantor::host {

// The name a path of `-` stands for in messages.
inline constexpr const char* kStandardInputName = "standard input";
inline constexpr const char* kStandardOutputName = "standard output";

inline bool isStandardStream(const std::string& path) { return path == "-"; }

// Reads standard input to its end. Throws Failure when it holds more than
// the plug-ins read of one picture or member (64 MiB), or cannot be read;
// throws Interruption when the run is interrupted while waiting for it.
std::vector<uint8_t> readStandardInput();

// Hands standard input to `take` a chunk at a time, to its end. Throws
// Failure when it holds more than `limit` bytes (`limitText` says what the
// limit is, as "64 MiB, the most …"), or cannot be read; throws Interruption
// when the run is interrupted while waiting for it.
void readStandardInputInChunks(const std::function<void(const uint8_t*, size_t)>& take,
                               uint64_t limit, const std::string& limitText);

// An archive named `-`: the archive plug-in reads archives by path, so
// standard input is copied whole into a private temporary file, which is
// removed again when the object goes, whatever happened.
class StandardInputCopy {
public:
    StandardInputCopy();
    ~StandardInputCopy();
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file named on the command line as the plug-ins read it: the file itself,
// or for `-` a copy of standard input. Messages name it as the user did.
class NamedInput {
public:
    explicit NamedInput(const std::string& argument);

    const std::filesystem::path& path() const { return copy_ ? copy_->path() : path_; }
    const std::string& name() const { return name_; }

private:
    std::optional<StandardInputCopy> copy_;
    std::filesystem::path path_;
    std::string name_;
};

// Writes bytes to standard output. `picture`: binary that would garble a
// terminal, refused there. A reader that went away is noted as an
// interruption and throws it.
void writeStandardOutput(std::span<const uint8_t> bytes, bool picture);

}  // namespace vantor::host
