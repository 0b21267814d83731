// Ending a run early and cleanly: Ctrl-C, a termination request, or a reader
// that went away (`vantor extract … | head -1`). The signal handlers only
// note what happened; the commands look between items and stop by throwing
// Interruption, so that what is in flight (temporary files, the copy of
// standard input) is removed on the way out and nothing is left at a partial
// size.
#pragma once

namespace vantor::host {

// Not a std::exception: per-item failure handlers must let it through.
struct Interruption {};

// Notes SIGINT and SIGTERM instead of dying, and ignores SIGPIPE so that a
// write to a closed pipe fails with EPIPE instead of killing the process
// mid-write.
void installInterruptionHandlers();

// Standard output turned out to have no reader any more.
void noteOutputClosed();

bool interrupted();

// Throws Interruption once a signal arrived or the output was closed.
void stopIfInterrupted();

// Ends the process as the interruption asks: 130 after SIGINT, 143 after
// SIGTERM, and for a closed output the way a tool killed by SIGPIPE ends.
[[noreturn]] void endInterrupted();

}  // namespace vantor::host
