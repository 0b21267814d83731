#include "host/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "host/failure.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vantor::host {

namespace {

std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".vantor-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    std::filesystem::path temporary = target;
    temporary += suffix;
    return temporary;
}

std::string systemError() { return std::strerror(errno); }

// What stands at `target` when it is anything but a regular file, else null.
// The link itself is looked at, never what it points to: replacing a link
// would quietly cut it.
const char* otherKindAt(const std::filesystem::path& target) {
    std::error_code error;
    switch (std::filesystem::symlink_status(target, error).type()) {
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::none:
        case std::filesystem::file_type::regular:
            return nullptr;
        case std::filesystem::file_type::symlink:
            return "is a symbolic link";
        case std::filesystem::file_type::directory:
            return "is a folder";
        case std::filesystem::file_type::fifo:
            return "is a FIFO";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            return "is a device";
        default:
            return "is not a regular file";
    }
}

}  // namespace

void checkWritable(const std::filesystem::path& target, bool overwrite) {
    if (const char* kind = otherKindAt(target)) {
        throw Failure(target.string(), std::string(kind) + ", not replaced");
    }
    if (!overwrite && std::filesystem::exists(target)) {
        throw Failure(target.string(), "already exists (use --force to replace it)");
    }
}

void moveIntoPlace(const std::filesystem::path& finished, const std::filesystem::path& target,
                   bool overwrite) {
    if (otherKindAt(target) != nullptr) {
        std::filesystem::remove(finished);
        checkWritable(target, overwrite);
    }
#if defined(_WIN32)
    const DWORD flags = overwrite ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(finished.c_str(), target.c_str(), flags)) {
        const DWORD error = GetLastError();
        std::filesystem::remove(finished);
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            checkWritable(target, false);
        throw Failure(target.string(), "cannot write (error " + std::to_string(error) + ")");
    }
#else
    // link() refuses an existing target, so nothing is replaced by a race.
    const int result = overwrite ? std::rename(finished.c_str(), target.c_str())
                                 : ::link(finished.c_str(), target.c_str());
    const int error = errno;
    if (!overwrite || result != 0) ::unlink(finished.c_str());
    if (result != 0) {
        if (error == EEXIST) checkWritable(target, false);
        errno = error;
        throw Failure(target.string(), "cannot write: " + systemError());
    }
#endif
}

void writeOutputFile(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     bool overwrite) {
    checkWritable(target, overwrite);
    const std::filesystem::path temporary = temporaryBeside(target);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw Failure(target.string(), "cannot write: " + systemError());
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            const std::string why = systemError();
            std::filesystem::remove(temporary);
            throw Failure(target.string(), "cannot write: " + why);
        }
    }
    moveIntoPlace(temporary, target, overwrite);
}

}  // namespace vantor::host
