// Test support: FUSE file systems in the foreground of a child process. The
// tests' own faulty file system (tests/support/faulty_fs.c) mounted over a
// private folder for one suite of tests, and any other program that serves
// one (vantor mount). Where FUSE cannot be had, skipReason() says why.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace vantor::test {

// Why no FUSE file system can be mounted here, or empty.
std::string fuseUnavailable();

// A program that mounts a FUSE file system on `mountPoint` and serves it in
// the foreground until unmounted, its output in `log`.
class FuseProcess {
public:
    // Waits up to 10 seconds for the mount to appear.
    FuseProcess(const std::vector<std::string>& argv, const std::filesystem::path& mountPoint,
                const std::filesystem::path& log);
    // Unmounts, by force if it must.
    ~FuseProcess();
    FuseProcess(const FuseProcess&) = delete;
    FuseProcess& operator=(const FuseProcess&) = delete;

    bool mounted() const { return skipReason_.empty(); }
    const std::string& skipReason() const { return skipReason_; }
    bool isMountPoint() const;

    // fusermount3 -u, then waits for the program to end: its exit status, or
    // -1 when it had to be killed.
    int unmount();
    // Sends the program a signal and waits for it to end: its exit status,
    // or -1 when it had to be killed.
    int stopWith(int signal);

private:
    int waitForEnd();

    std::filesystem::path mountPoint_;
    std::filesystem::path log_;
    pid_t child_ = -1;
    std::string skipReason_;
};

class FaultyMount {
public:
    FaultyMount();
    FaultyMount(const FaultyMount&) = delete;
    FaultyMount& operator=(const FaultyMount&) = delete;

    bool mounted() const { return skipReason_.empty(); }
    const std::string& skipReason() const { return skipReason_; }

    // The mount point, and the folder it shows.
    const std::filesystem::path& path() const { return mountPoint_; }
    const std::filesystem::path& backing() const { return backing_; }

    // The faults in force from now on, as faulty_fs's control words
    // ("no-link no-rename-flags", "full-after=100", "ignore-case"...).
    void setFaults(const std::string& words) const;

    // Removes everything under the mount point, through the backing folder.
    void clear() const;

private:
    TempDir dir_;
    std::filesystem::path backing_;
    std::filesystem::path mountPoint_;
    std::filesystem::path control_;
    std::optional<FuseProcess> process_;
    std::string skipReason_;
};

}  // namespace vantor::test
