/*
 * Handles `-` as raw binary standard input and output. readStandardInputInChunks reads 64 KiB at a
 * time, checks for interruption before each read and enforces a byte limit. readStandardInput
 * gathers those chunks in memory, while StandardInputCopy streams them into a temporary file for
 * the archive plug-in, which reads by path. NamedInput makes that copy only for `-`.
 * writeStandardOutput loops until every byte is written.
 */
#include "host/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "frame/format_limits.h"
#include "frame/picture_source.h"
#include "host/failure.h"
#include "host/interruption.h"
#include "pak/member_extraction.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vantor::host {

namespace {

// One limit serves a picture read from standard input and an archive member, so the limit text
// below can name both.
static_assert(kMaxPictureFileBytes == pak::kMaxMemberBytes,
              "one limit for what standard input may hold");
constexpr size_t kLimit = kMaxPictureFileBytes;

#if defined(_WIN32)
long readSome(uint8_t* into, size_t count) { return _read(0, into, static_cast<unsigned>(count)); }
long writeSome(const uint8_t* from, size_t count) {
    return _write(1, from, static_cast<unsigned>(count));
}
bool outputIsTerminal() { return _isatty(1) != 0; }
#else
long readSome(uint8_t* into, size_t count) { return ::read(0, into, count); }
long writeSome(const uint8_t* from, size_t count) { return ::write(1, from, count); }
bool outputIsTerminal() { return ::isatty(1) != 0; }
#endif

}  // namespace

void readStandardInputInChunks(const std::function<void(const uint8_t*, size_t)>& take,
                               uint64_t limit, const std::string& limitText) {
#if defined(_WIN32)
    // Text mode on Windows would translate line endings in the picture bytes.
    _setmode(0, _O_BINARY);
#endif
    uint64_t total = 0;
    uint8_t chunk[65536];
    for (;;) {
        stopIfInterrupted();
        const long got = readSome(chunk, sizeof chunk);
        // A read of 0 bytes is the end of input.
        if (got == 0) return;
        if (got < 0) {
            // A read cut short by a signal is retried, with the interruption check running again
            // first.
            if (errno == EINTR) continue;
            throw Failure(kStandardInputName, std::string("cannot read: ") + std::strerror(errno));
        }
        total += static_cast<uint64_t>(got);
        // Checked before take, so no callback ever sees bytes past the limit; the chunk that
        // crosses it is dropped.
        if (total > limit) throw Failure(kStandardInputName, "holds more than " + limitText);
        take(chunk, static_cast<size_t>(got));
    }
}

std::vector<uint8_t> readStandardInput() {
    std::vector<uint8_t> bytes;
    readStandardInputInChunks(
        [&](const uint8_t* chunk, size_t count) {
            bytes.insert(bytes.end(), chunk, chunk + count);
        },
        kLimit, "64 MiB, the most the plug-ins read of one picture or member");
    return bytes;
}

// The name is private by chance: 64 random bits in the system's temporary
// folder, made afresh for each run.
StandardInputCopy::StandardInputCopy() {
    std::mt19937_64 random{std::random_device{}()};
    char name[40];
    // 13 characters of prefix, 16 hex digits and ".tmp" make 33, well within the buffer.
    std::snprintf(name, sizeof name, "vantor-input-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    std::error_code error;
    path_ = std::filesystem::temp_directory_path(error) / name;
    if (error) throw Failure(kStandardInputName, "no temporary folder to copy it into");
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw Failure(kStandardInputName,
                      "cannot copy it into the temporary folder " + path_.parent_path().string());
    }
    try {
        readStandardInputInChunks(
            [&](const uint8_t* chunk, size_t count) {
                out.write(reinterpret_cast<const char*>(chunk),
                          static_cast<std::streamsize>(count));
            },
            limits::kMaxArchiveBytes, "2 GiB, the most the archive plug-in reads");
        out.close();
        // close flushes the stream, so a failed write such as a full disk may show only here.
        if (!out) throw Failure(kStandardInputName, "cannot copy it into the temporary folder");
    } catch (...) {
        out.close();
        std::filesystem::remove(path_, error);
        throw;
    }
}

StandardInputCopy::~StandardInputCopy() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove(path_, ignored);
}

// For `-` the copy is made during construction; path_ keeps "-", but path() then returns the
// copy's path.
NamedInput::NamedInput(const std::string& argument) : path_(argument), name_(argument) {
    if (!isStandardStream(argument)) return;
    copy_.emplace();
    name_ = kStandardInputName;
}

void writeStandardOutput(std::span<const uint8_t> bytes, bool picture) {
    if (picture && outputIsTerminal()) {
        throw Failure(kStandardOutputName,
                      "is a terminal: will not print a picture there (redirect or pipe it)");
    }
#if defined(_WIN32)
    _setmode(1, _O_BINARY);
#endif
    // Flushes stdout's buffer first, so earlier printf text comes before these bytes, which go
    // straight to descriptor 1.
    std::fflush(stdout);
    size_t done = 0;
    while (done < bytes.size()) {
        const long put = writeSome(bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EPIPE) {
            noteOutputClosed();
            // If this returns, the check below still throws a Failure for the closed pipe.
            stopIfInterrupted();
        }
        // A write of 0 bytes also fails, so the loop cannot spin without making progress.
        if (put <= 0) {
            throw Failure(kStandardOutputName,
                          std::string("cannot write: ") + std::strerror(errno));
        }
        done += static_cast<size_t>(put);
    }
}

}  // namespace vantor::host
