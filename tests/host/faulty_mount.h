// Test support: the tests' own faulty file system (tests/support/faulty_fs.c)
// mounted over a private folder, in the foreground of a child process, for
// one suite of tests. Where it cannot be mounted, skipReason() says why.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace vantor::test {

class FaultyMount {
public:
    FaultyMount();
    // Unmounts, by force if it must.
    ~FaultyMount();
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
    void mount();
    bool isMountPoint() const;

    TempDir dir_;
    std::filesystem::path backing_;
    std::filesystem::path mountPoint_;
    std::filesystem::path control_;
    std::filesystem::path log_;
    pid_t child_ = -1;
    std::string skipReason_;
};

}  // namespace vantor::test
