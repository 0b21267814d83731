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
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether the child has ended; reaps it if so.
bool ended(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, WNOHANG) == child;
}

std::string lastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

}  // namespace

FaultyMount::FaultyMount()
    : backing_(dir_.path() / "backing"),
      mountPoint_(dir_.path() / "mount"),
      control_(dir_.path() / "faults"),
      log_(dir_.path() / "faulty_fs.log") {
    fs::create_directory(backing_);
    fs::create_directory(mountPoint_);
    setFaults("");
    mount();
}

void FaultyMount::mount() {
    const std::string program = VANTOR_FAULTY_FS_PROGRAM;
    if (program.empty()) {
        skipReason_ = "the faulty file system was not built (libfuse3 not found)";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        skipReason_ = "no usable /dev/fuse here";
        return;
    }
    if (!onPath("fusermount3")) {
        skipReason_ = "fusermount3 is not installed";
        return;
    }
    const pid_t parent = ::getpid();
    child_ = ::fork();
    if (child_ == 0) {
        // Should the test program die, the file system goes with it and
        // unmounts itself.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
        if (!std::freopen(log_.c_str(), "w", stdout) || !std::freopen(log_.c_str(), "w", stderr))
            ::_exit(126);
        ::execl(program.c_str(), program.c_str(), backing_.c_str(), control_.c_str(),
                mountPoint_.c_str(), "-f", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int tries = 0; tries < 1000; ++tries) {
        if (isMountPoint()) return;
        if (ended(child_)) {
            child_ = -1;
            skipReason_ = "mounting the faulty file system failed: " + lastLine(log_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    skipReason_ = "the faulty file system did not come up within 10 seconds";
}

bool FaultyMount::isMountPoint() const {
    struct stat inside {
    }, above{};
    return ::stat(mountPoint_.c_str(), &inside) == 0 && ::stat(dir_.path().c_str(), &above) == 0 &&
           inside.st_dev != above.st_dev;
}

FaultyMount::~FaultyMount() {
    if (child_ <= 0) return;
    const std::string point = "'" + mountPoint_.string() + "'";
    const bool unmounted =
        std::system(("fusermount3 -u " + point + " >/dev/null 2>&1").c_str()) == 0;
    bool reaped = false;
    for (int tries = 0; tries < 500 && !(reaped = ended(child_)); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!unmounted || isMountPoint()) {
        // A file still open keeps a plain unmount from working: detach it.
        std::system(("fusermount3 -uz " + point + " >/dev/null 2>&1").c_str());
    }
    if (!reaped) {
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
}

void FaultyMount::setFaults(const std::string& words) const {
    std::ofstream(control_) << words << "\n";
}

void FaultyMount::clear() const {
    for (const auto& entry : fs::directory_iterator(backing_)) fs::remove_all(entry.path());
}

}  // namespace vantor::test
