#include "host/output_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "host/failure.h"
#include "host/system_problem.h"
#include "host/windows_path.h"

#if defined(_WIN32)
#include <windows.h>

#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantor::host {

namespace {

// Short and hidden, whatever the target is called: a target name near the
// file system's limit must not fail because of its temporary's name.
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".vantor-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    return target.parent_path() / name;
}

[[noreturn]] void cannotWrite(const std::filesystem::path& target, int error) {
    throw Failure(target.string(), "cannot write: " + systemProblem(error));
}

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

#if defined(_WIN32)

// Answers 0 or the Windows error.
DWORD moveFile(const std::filesystem::path& finished, const std::filesystem::path& target,
               bool overwrite) {
    const DWORD flags = overwrite ? MOVEFILE_REPLACE_EXISTING : 0;
    return MoveFileExW(finished.c_str(), target.c_str(), flags) ? 0 : GetLastError();
}

void writeTemporary(const std::filesystem::path& temporary, const std::filesystem::path& target,
                    std::span<const uint8_t> bytes) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) cannotWrite(target, errno);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        cannotWrite(target, error);
    }
}

#else

bool renameWithoutFlagsSupport(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// Where renaming without replacing is not to be had, the target's name is
// claimed first by creating it exclusively, and the finished file is renamed
// over that placeholder: whatever is replaced is our own empty file. Answers
// 0 or the errno.
int renameOverClaimedName(const char* finished, const char* target) {
    const int claim = ::open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0) return errno;
    struct stat claimed {};
    const bool known = ::fstat(claim, &claimed) == 0;
    ::close(claim);
    if (::rename(finished, target) == 0) return 0;
    const int error = errno;
    struct stat now {};
    if (known && ::lstat(target, &now) == 0 && now.st_dev == claimed.st_dev &&
        now.st_ino == claimed.st_ino) {
        ::unlink(target);
    }
    return error;
}

// Renames without ever replacing an existing file, even one that appears
// while we work. Answers 0 or the errno (EEXIST when the name is taken).
int renameKeepingExisting(const char* finished, const char* target) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, finished, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
    if (!renameWithoutFlagsSupport(errno)) return errno;
#endif
    // Hard links are not relied on: FAT and exFAT have none.
    return renameOverClaimedName(finished, target);
}

// Answers 0 or the errno.
int moveFile(const std::filesystem::path& finished, const std::filesystem::path& target,
             bool overwrite) {
    if (overwrite) return std::rename(finished.c_str(), target.c_str()) == 0 ? 0 : errno;
    return renameKeepingExisting(finished.c_str(), target.c_str());
}

void writeTemporary(const std::filesystem::path& temporary, const std::filesystem::path& target,
                    std::span<const uint8_t> bytes) {
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) cannotWrite(target, errno);
    int error = 0;
    for (size_t at = 0; at < bytes.size() && error == 0;) {
        const ssize_t wrote = ::write(file, bytes.data() + at, bytes.size() - at);
        if (wrote > 0) {
            at += static_cast<size_t>(wrote);
        } else if (wrote < 0 && errno != EINTR) {
            error = errno;
        } else if (wrote == 0) {
            error = ENOSPC;
        }
    }
    // A file system may report a full disk only when the file is closed.
    if (::close(file) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        cannotWrite(target, error);
    }
}

#endif

}  // namespace

void checkWritable(const std::filesystem::path& target, bool overwrite) {
    const std::filesystem::path at = systemPath(target);
    if (const char* kind = otherKindAt(at)) {
        throw Failure(target.string(), std::string(kind) + ", not replaced");
    }
    std::error_code error;
    const bool exists = std::filesystem::exists(at, error);
    if (error) throw Failure(target.string(), systemProblem(error));
    if (!overwrite && exists) {
        throw Failure(target.string(), "already exists (use --force to replace it)");
    }
}

void moveIntoPlace(const std::filesystem::path& finished, const std::filesystem::path& target,
                   bool overwrite) {
    std::error_code ignored;
    const std::filesystem::path at = systemPath(target);
    if (otherKindAt(at) != nullptr) {
        std::filesystem::remove(finished, ignored);
        checkWritable(target, overwrite);
    }
    const auto error = moveFile(finished, at, overwrite);
    if (error == 0) return;
    std::filesystem::remove(finished, ignored);
#if defined(_WIN32)
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) checkWritable(target, false);
    throw Failure(target.string(), "cannot write (error " + std::to_string(error) + ")");
#else
    if (error == EEXIST) checkWritable(target, false);
    cannotWrite(target, error);
#endif
}

void writeOutputFile(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                     bool overwrite) {
    checkWritable(target, overwrite);
    const std::filesystem::path temporary = temporaryBeside(systemPath(target));
    writeTemporary(temporary, target, bytes);
    moveIntoPlace(temporary, target, overwrite);
}

void makeOutputFolder(const std::filesystem::path& folder) {
    // "link/" would look through the link: the link itself is looked at.
    const std::filesystem::path at = systemPath(folder);
    std::filesystem::path named = at;
    while (!named.has_filename() && named.has_relative_path()) named = named.parent_path();
    std::error_code error;
    const auto kind = std::filesystem::symlink_status(named, error).type();
    if (kind == std::filesystem::file_type::symlink && !std::filesystem::exists(named, error)) {
        throw Failure(folder.string(), "is a symbolic link, not replaced (it leads nowhere)");
    }
    std::filesystem::create_directories(at, error);
    if (error) throw Failure(folder.string(), "cannot create the folder: " + systemProblem(error));
    if (!std::filesystem::is_directory(at, error)) {
        throw Failure(folder.string(), "cannot be the output folder: it is not a folder");
    }
}

}  // namespace vantor::host
