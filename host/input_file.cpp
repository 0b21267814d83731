/*
 * Reads a whole user-named input file into memory under a byte limit, and turns file-system
 * problems into short Failure messages that name the file. On POSIX the file is opened without
 * blocking, and its kind and size are checked on the open descriptor. On Windows the path is
 * checked with requireRegularFile and requireAtMost before it is opened. Both readers also hold
 * the limit against the bytes actually read. limitText and openProblem supply the words used in
 * those messages.
 */
#include "host/input_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "host/failure.h"
#include "host/system_problem.h"
#include "host/windows_path.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantor::host {

namespace fs = std::filesystem;

namespace {

// Empty for a regular file, else what it is instead.
std::string kindProblem(fs::file_type type) {
    // not_found reaches this only through requireRegularFile. typeOf never yields it, so on POSIX
    // an unknown kind falls to the default text.
    switch (type) {
        case fs::file_type::regular:
            return {};
        case fs::file_type::not_found:
            return "no such file";
        case fs::file_type::directory:
            return "is a folder";
        case fs::file_type::fifo:
            return "is a FIFO, not a regular file";
        case fs::file_type::character:
        case fs::file_type::block:
            return "is a device, not a regular file";
        case fs::file_type::socket:
            return "is a socket, not a regular file";
        default:
            return "is not a regular file";
    }
}

// With a limit of 67108864 the message reads "larger than the 64 MiB limit".
[[noreturn]] void throwTooLarge(const std::string& name, uint64_t limit) {
    throw Failure(name, "larger than the " + limitText(limit) + " limit");
}

#if !defined(_WIN32)
// Maps st_mode bits onto std::filesystem kinds, so both platforms share kindProblem's words.
fs::file_type typeOf(mode_t mode) {
    if (S_ISREG(mode)) return fs::file_type::regular;
    if (S_ISDIR(mode)) return fs::file_type::directory;
    if (S_ISFIFO(mode)) return fs::file_type::fifo;
    if (S_ISCHR(mode)) return fs::file_type::character;
    if (S_ISBLK(mode)) return fs::file_type::block;
    if (S_ISSOCK(mode)) return fs::file_type::socket;
    return fs::file_type::unknown;
}

// Opened without waiting for a writer (a FIFO put there after the check
// would otherwise block), and its kind checked on the open descriptor.
std::vector<uint8_t> readRegularFile(const std::string& path, uint64_t limit) {
    // Closes the descriptor on every way out, including each throw below.
    struct Descriptor {
        int fd;
        ~Descriptor() {
            if (fd >= 0) ::close(fd);
        }
    } const opened{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    const int fd = opened.fd;
    // errno is read straight after open, before any other call can change it.
    if (fd < 0) throw Failure(path, openProblem(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw Failure(path, "cannot be read");
    if (const std::string problem = kindProblem(typeOf(status.st_mode)); !problem.empty())
        throw Failure(path, problem);
    // Refuses early from the recorded size. A file that grows after this point is still stopped by
    // the check inside the loop.
    if (static_cast<uint64_t>(status.st_size) > limit) throwTooLarge(path, limit);
    std::vector<uint8_t> bytes;
    // A 64 KiB buffer on the stack; each read returns at most this many bytes.
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return bytes;
        // A read cut short by a signal is retried rather than reported as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw Failure(path, "cannot be read");
        // The file may grow after the check: the limit holds for what is read.
        if (bytes.size() + static_cast<size_t>(got) > limit) throwTooLarge(path, limit);
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}
#else
// The path is checked before it is opened, so a file replaced in between is still bounded by the
// limit check in the loop.
std::vector<uint8_t> readRegularFile(const std::string& path, uint64_t limit) {
    requireRegularFile(path, path);
    requireAtMost(path, path, limit);
    // errno is cleared so that openProblem reports what _wfopen left, not an older value.
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        _wfopen(systemPath(path).c_str(), L"rb"), std::fclose);
    if (!file) throw Failure(path, openProblem(errno));
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    size_t got;
    // fread returns 0 both at the end of the file and on an error; ferror after the loop tells the
    // two apart.
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (bytes.size() + got > limit) throwTooLarge(path, limit);
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (std::ferror(file.get())) throw Failure(path, "cannot be read");
    return bytes;
}
#endif

}  // namespace

// Whole GiB are tried first, then whole MiB, else the plain byte count. For example, 3221225472
// gives "3 GiB", 67108864 gives "64 MiB", 1500000 gives "1500000 bytes" and 0 gives "0 bytes".
std::string limitText(uint64_t bytes) {
    if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

void requireRegularFile(const fs::path& path, const std::string& name) {
    std::error_code error;
    const fs::file_status status = fs::status(systemPath(path), error);
    // A missing path sets the error code but is not treated as a system failure: it falls through
    // to kindProblem's "no such file".
    if (error && status.type() != fs::file_type::not_found)
        throw Failure(name, systemProblem(error));
    if (const std::string problem = kindProblem(status.type()); !problem.empty())
        throw Failure(name, problem);
}

void requireAtMost(const fs::path& path, const std::string& name, uint64_t limit) {
    std::error_code error;
    // file_size reports its failures through error, and they are passed on in system words.
    const uintmax_t size = fs::file_size(systemPath(path), error);
    if (error) throw Failure(name, systemProblem(error));
    if (size > limit) throwTooLarge(name, limit);
}

std::string openProblem(int error) {
    // Of an input, "no such file" says more than "no such file or folder".
    return error == ENOENT ? "no such file" : systemProblem(error);
}

// Each platform's reader already checks the file's kind and its size.
std::vector<uint8_t> readInputFile(const std::string& path, uint64_t limit) {
    return readRegularFile(path, limit);
}

}  // namespace vantor::host
