/*
 * Runs a FUSE program as a forked child and watches for its mount. FuseProcess sends the child's
 * output to a log and polls until the mount point sits on a different device than its parent. On
 * unmount, signal or destruction it reaps the child, detaching the mount and killing the child if
 * either lingers. FaultyMount runs the faulty file system over a backing folder inside a temporary
 * folder, steered through a control file it rewrites.
 */
#include "tests/host/faulty_mount.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace vantor::test {

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    // Asks the shell whether the program can be found, discarding its output.
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether the child has ended; reaps it if so, keeping its status.
bool ended(pid_t child, int& status) { return ::waitpid(child, &status, WNOHANG) == child; }

std::string lastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

std::string fuseUnavailable() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse here";
    if (!onPath("fusermount3")) return "fusermount3 is not installed";
    return "";
}

FuseProcess::FuseProcess(const std::vector<std::string>& argv, const fs::path& mountPoint,
                         const fs::path& log)
    : mountPoint_(mountPoint), log_(log) {
    skipReason_ = fuseUnavailable();
    if (!skipReason_.empty()) return;
    // The parent's pid is taken before forking so the child can tell whether the parent ended
    // before the death signal was armed.
    const pid_t parent = ::getpid();
    child_ = ::fork();
    if (child_ == 0) {
        // Should the test program die, the file system goes with it and
        // unmounts itself.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Had the parent already ended, no death signal would ever arrive, so the child gives up.
        if (::getppid() != parent) ::_exit(1);
        // Both streams go to the log, truncated; 126 marks a log that cannot be opened and 127 a
        // program that cannot be run.
        if (!std::freopen(log_.c_str(), "w", stdout) || !std::freopen(log_.c_str(), "w", stderr))
            ::_exit(126);
        ::unsetenv("VANTOR_PLUGIN_DIR");
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // 1000 polls 10 ms apart give the 10 seconds the message names; a mount that appears ends the
    // wait at once.
    for (int tries = 0; tries < 1000; ++tries) {
        if (isMountPoint()) return;
        if (ended(child_, status)) {
            // The child is already reaped, so setting -1 keeps unmount and the destructor from
            // acting on it; the log's last line says why it failed.
            child_ = -1;
            skipReason_ = "mounting failed: " + lastLine(log_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    skipReason_ = "the file system did not come up within 10 seconds";
}

// A device number on the mount point that differs from its parent folder's shows that some file
// system is mounted there.
bool FuseProcess::isMountPoint() const {
    struct stat inside {
    }, above{};
    return ::stat(mountPoint_.c_str(), &inside) == 0 &&
           ::stat(mountPoint_.parent_path().c_str(), &above) == 0 && inside.st_dev != above.st_dev;
}

int FuseProcess::waitForEnd() {
    int status = 0;
    bool reaped = false;
    // Polls up to 500 times 10 ms apart, five seconds, for the child to end on its own.
    for (int tries = 0; tries < 500 && !(reaped = ended(child_, status)); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (isMountPoint()) {
        // A file still open keeps a plain unmount from working: detach it.
        std::system(("fusermount3 -uz " + quoted(mountPoint_) + " >/dev/null 2>&1").c_str());
    }
    if (!reaped) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status, 0);
    }
    child_ = -1;
    // Only a reaped child that exited normally gives its status; one ended by a signal, or killed
    // here, gives -1.
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FuseProcess::unmount() {
    // No child, or one already reaped, leaves nothing to stop; this lets the destructor run
    // harmlessly after stopWith or a failed start.
    if (child_ <= 0) return -1;
    std::system(("fusermount3 -u " + quoted(mountPoint_) + " >/dev/null 2>&1").c_str());
    return waitForEnd();
}

int FuseProcess::stopWith(int signal) {
    if (child_ <= 0) return -1;
    ::kill(child_, signal);
    return waitForEnd();
}

FuseProcess::~FuseProcess() { unmount(); }

FaultyMount::FaultyMount()
    : backing_(dir_.path() / "backing"),
      mountPoint_(dir_.path() / "mount"),
      control_(dir_.path() / "faults") {
    fs::create_directory(backing_);
    fs::create_directory(mountPoint_);
    // The control file is written with no faults before the program starts, so it exists when the
    // program is handed its path.
    setFaults("");
    const std::string program = VANTOR_FAULTY_FS_PROGRAM;
    // An empty program path means the faulty file system was not built, so nothing is started.
    if (program.empty()) {
        skipReason_ = "the faulty file system was not built (libfuse3 not found)";
        return;
    }
    process_.emplace(std::vector<std::string>{program, backing_.string(), control_.string(),
                                              mountPoint_.string(), "-f"},
                     mountPoint_, dir_.path() / "faulty_fs.log");
    skipReason_ = process_->skipReason();
}

void FaultyMount::setFaults(const std::string& words) const {
    // Each call replaces the file's whole contents, so earlier words no longer apply.
    std::ofstream(control_) << words << "\n";
}

void FaultyMount::clear() const {
    for (const auto& entry : fs::directory_iterator(backing_)) fs::remove_all(entry.path());
}

}  // namespace vantor::test
