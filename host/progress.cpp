/*
 * Keeps one progress line on stderr and lets report and error lines print without mixing into it.
 * A Progress that will draw registers itself in shownProgress, which printErrorLine uses to erase
 * the line, print, and draw it again. Every terminal write here happens under terminalLock, so
 * lines from different threads do not interleave.
 */
#include "host/progress.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "host/interruption.h"
#include "host/terminal_text.h"

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace vantor::host {

namespace {

std::atomic<bool> quietRun{false};

// The progress line on the terminal, if any: error lines clear it first.
std::mutex terminalLock;
// Set by the constructor of a Progress that draws and cleared by its destructor; read and written
// only under terminalLock.
Progress* shownProgress = nullptr;

}  // namespace

void setQuiet(bool quiet) { quietRun = quiet; }
bool isQuiet() { return quietRun; }

void printErrorLine(const std::string& line) {
    const std::lock_guard hold(terminalLock);
    if (shownProgress != nullptr) shownProgress->erase();
    std::fprintf(stderr, "%s\n", printableText(line).c_str());
    std::fflush(stderr);
    if (shownProgress != nullptr) shownProgress->draw();
}

// A job of one item, a quiet run, or a stderr that is not a terminal gets no line: draw and erase
// then return at once.
Progress::Progress(std::string verb, size_t total)
    : verb_(std::move(verb)),
      total_(total),
      shown_(total > 1 && !isQuiet() && isatty(fileno(stderr))) {
    const std::lock_guard hold(terminalLock);
    if (shown_) shownProgress = this;
}

Progress::~Progress() {
    const std::lock_guard hold(terminalLock);
    // Cleared only while it still points here.
    if (shownProgress == this) shownProgress = nullptr;
    erase();
}

void Progress::next(const std::string& name) {
    const std::lock_guard hold(terminalLock);
    ++done_;
    current_ = printableText(name);
    draw();
}

void Progress::report(const std::string& line) {
    const std::lock_guard hold(terminalLock);
    if (isQuiet()) return;
    erase();
    std::printf("%s\n", printableText(line).c_str());
    // A reader that closed stdout is noted as an interruption instead of failing here.
    if (std::fflush(stdout) != 0 && errno == EPIPE) noteOutputClosed();
    draw();
}

void Progress::draw() {
    if (!shown_) return;
    // "\r" returns to the first column and "\033[K" clears to the end of the line, so the new text
    // replaces the old without a newline; for example, verb "Converting" at 3 of 10 shows
    // "Converting 3/10 name".
    std::fprintf(stderr, "\r\033[K%s %zu/%zu %s", verb_.c_str(), done_, total_, current_.c_str());
    std::fflush(stderr);
}

void Progress::erase() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace vantor::host
