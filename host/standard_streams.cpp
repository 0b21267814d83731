#include "host/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::vector<uint8_t> readStandardInput() {
#if defined(_WIN32)
    _setmode(0, _O_BINARY);
#endif
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        stopIfInterrupted();
        const long got = readSome(chunk, sizeof chunk);
        if (got == 0) return bytes;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Failure(kStandardInputName, std::string("cannot read: ") + std::strerror(errno));
        }
        if (bytes.size() + static_cast<size_t>(got) > kLimit) {
            throw Failure(kStandardInputName,
                          "holds more than 64 MiB, the most the plug-ins read of one picture or "
                          "member");
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

void writeStandardOutput(std::span<const uint8_t> bytes, bool picture) {
    if (picture && outputIsTerminal()) {
        throw Failure(kStandardOutputName,
                      "is a terminal: will not print a picture there (redirect or pipe it)");
    }
#if defined(_WIN32)
    _setmode(1, _O_BINARY);
#endif
    std::fflush(stdout);
    size_t done = 0;
    while (done < bytes.size()) {
        const long put = writeSome(bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EPIPE) {
            noteOutputClosed();
            stopIfInterrupted();
        }
        if (put <= 0) {
            throw Failure(kStandardOutputName,
                          std::string("cannot write: ") + std::strerror(errno));
        }
        done += static_cast<size_t>(put);
    }
}

}  // namespace vantor::host
