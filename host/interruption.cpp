#include "host/interruption.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace vantor::host {

namespace {

// 0, or the signal that asked the run to end; written by the handlers.
volatile std::sig_atomic_t endingSignal = 0;

#if !defined(_WIN32)
constexpr int outputClosed = SIGPIPE;
#else
constexpr int outputClosed = -1;
#endif

extern "C" void noteSignal(int signal) {
    if (endingSignal == 0) endingSignal = signal;
}

#if !defined(_WIN32)
// Commands that print as they go (list, info) learn of a closed output only
// here, at the end: they end as a closed pipe ends them.
extern "C" void endAsTheOutputAsks() {
    const bool closed = std::fflush(stdout) != 0 && errno == EPIPE;
    if (closed || endingSignal == SIGPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
}
#endif

}  // namespace

void installInterruptionHandlers() {
#if defined(_WIN32)
    std::signal(SIGINT, noteSignal);
    std::signal(SIGTERM, noteSignal);
#else
    // No SA_RESTART: a read of standard input blocked when the signal comes
    // returns, so that the run can end.
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::atexit(endAsTheOutputAsks);
#endif
}

void noteOutputClosed() {
    if (endingSignal == 0) endingSignal = outputClosed;
}

bool interrupted() { return endingSignal != 0; }

void stopIfInterrupted() {
    if (interrupted()) throw Interruption{};
}

void endInterrupted() {
    const int signal = endingSignal;
    std::fflush(stdout);
    std::fflush(stderr);
#if !defined(_WIN32)
    if (signal == SIGPIPE) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
#endif
    std::_Exit(signal == SIGTERM ? 143 : signal == SIGINT ? 130 : 1);
}

}  // namespace vantor::host
