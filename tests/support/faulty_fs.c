/* A pass-through file system for the tests: it shows a backing folder at a
 * mount point and fails on request the way unlucky file systems do, so that
 * vantor's outputs can be tested where hard links are missing, the disk is
 * full or names ignore case.
 *
 *   faulty_fs BACKING CONTROL MOUNTPOINT [FUSE OPTIONS...]
 *
 * CONTROL names a file read again on every call, so a test switches faults
 * without mounting anew. It holds words separated by white space:
 *
 *   no-link          link() fails with EPERM, as on FAT and exFAT
 *   no-rename-flags  a rename with flags (no-replace) fails with EINVAL
 *   full-after=N     a write reaching past byte N of a file fails with ENOSPC
 *   no-inodes        creating a file, folder or link fails with ENOSPC
 *   ignore-case      names differing only in the case of ASCII letters are one
 */
#define _GNU_SOURCE
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

static const char* backing;
static const char* control;

struct faults {
    int noLink;
    int noRenameFlags;
    long long fullAfter; /* -1: never full */
    int noInodes;
    int ignoreCase;
};

static struct faults currentFaults(void) {
    struct faults faults = {0, 0, -1, 0, 0};
    FILE* file = fopen(control, "r");
    if (file == NULL) return faults;
    char word[64];
    while (fscanf(file, "%63s", word) == 1) {
        if (strcmp(word, "no-link") == 0) faults.noLink = 1;
        if (strcmp(word, "no-rename-flags") == 0) faults.noRenameFlags = 1;
        if (strcmp(word, "no-inodes") == 0) faults.noInodes = 1;
        if (strcmp(word, "ignore-case") == 0) faults.ignoreCase = 1;
        if (strncmp(word, "full-after=", 11) == 0) faults.fullAfter = atoll(word + 11);
    }
    fclose(file);
    return faults;
}

/* The backing path for a path under the mount point. Ignoring case, each
 * component that does not exist as spelled is looked for under another case;
 * one found nowhere is kept as spelled, for creating it. */
static int backingPath(const char* path, char* out) {
    const struct faults faults = currentFaults();
    if (snprintf(out, PATH_MAX, "%s", backing) >= PATH_MAX) return -ENAMETOOLONG;
    const char* at = path;
    while (*at != '\0') {
        while (*at == '/') ++at;
        if (*at == '\0') break;
        const size_t length = strcspn(at, "/");
        const size_t used = strlen(out);
        if (used + 1 + length >= PATH_MAX) return -ENAMETOOLONG;
        out[used] = '/';
        memcpy(out + used + 1, at, length);
        out[used + 1 + length] = '\0';
        struct stat seen;
        if (faults.ignoreCase && lstat(out, &seen) != 0) {
            out[used] = '\0';
            DIR* folder = opendir(out[0] != '\0' ? out : "/");
            out[used] = '/';
            if (folder != NULL) {
                struct dirent* entry;
                while ((entry = readdir(folder)) != NULL) {
                    if (strlen(entry->d_name) == length &&
                        strncasecmp(entry->d_name, at, length) == 0) {
                        memcpy(out + used + 1, entry->d_name, length);
                        break;
                    }
                }
                closedir(folder);
            }
        }
        at += length;
    }
    return 0;
}

#define BACKING(name, path)                         \
    char name[PATH_MAX];                            \
    do {                                            \
        const int failed = backingPath(path, name); \
        if (failed != 0) return failed;             \
    } while (0)

static int answer(int result) { return result < 0 ? -errno : 0; }

static void* faultyInit(struct fuse_conn_info* connection, struct fuse_config* config) {
    (void)connection;
    /* Every name is looked up afresh: the faults and the case rule change
     * while mounted. */
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->hard_remove = 1;
    return NULL;
}

static int faultyGetattr(const char* path, struct stat* stat, struct fuse_file_info* file) {
    if (file != NULL) return answer(fstat((int)file->fh, stat));
    BACKING(real, path);
    return answer(lstat(real, stat));
}

static int faultyAccess(const char* path, int mask) {
    BACKING(real, path);
    return answer(access(real, mask));
}

static int faultyReadlink(const char* path, char* buffer, size_t size) {
    BACKING(real, path);
    const ssize_t length = readlink(real, buffer, size - 1);
    if (length < 0) return -errno;
    buffer[length] = '\0';
    return 0;
}

static int faultyReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                         struct fuse_file_info* file, enum fuse_readdir_flags flags) {
    (void)offset;
    (void)file;
    (void)flags;
    BACKING(real, path);
    DIR* folder = opendir(real);
    if (folder == NULL) return -errno;
    struct dirent* entry;
    while ((entry = readdir(folder)) != NULL) {
        struct stat shown;
        memset(&shown, 0, sizeof shown);
        shown.st_ino = entry->d_ino;
        shown.st_mode = (mode_t)(entry->d_type << 12);
        if (fill(buffer, entry->d_name, &shown, 0, 0) != 0) break;
    }
    closedir(folder);
    return 0;
}

static int faultyMkdir(const char* path, mode_t mode) {
    if (currentFaults().noInodes) return -ENOSPC;
    BACKING(real, path);
    return answer(mkdir(real, mode));
}

static int faultyUnlink(const char* path) {
    BACKING(real, path);
    return answer(unlink(real));
}

static int faultyRmdir(const char* path) {
    BACKING(real, path);
    return answer(rmdir(real));
}

static int faultySymlink(const char* target, const char* path) {
    if (currentFaults().noInodes) return -ENOSPC;
    BACKING(real, path);
    return answer(symlink(target, real));
}

static int faultyRename(const char* from, const char* to, unsigned int flags) {
    if (flags != 0 && currentFaults().noRenameFlags) return -EINVAL;
    BACKING(realFrom, from);
    BACKING(realTo, to);
    return answer(renameat2(AT_FDCWD, realFrom, AT_FDCWD, realTo, flags));
}

static int faultyLink(const char* from, const char* to) {
    if (currentFaults().noLink) return -EPERM;
    BACKING(realFrom, from);
    BACKING(realTo, to);
    return answer(link(realFrom, realTo));
}

static int faultyChmod(const char* path, mode_t mode, struct fuse_file_info* file) {
    if (file != NULL) return answer(fchmod((int)file->fh, mode));
    BACKING(real, path);
    return answer(chmod(real, mode));
}

static int faultyChown(const char* path, uid_t user, gid_t group, struct fuse_file_info* file) {
    if (file != NULL) return answer(fchown((int)file->fh, user, group));
    BACKING(real, path);
    return answer(lchown(real, user, group));
}

static int faultyTruncate(const char* path, off_t size, struct fuse_file_info* file) {
    if (file != NULL) return answer(ftruncate((int)file->fh, size));
    BACKING(real, path);
    return answer(truncate(real, size));
}

static int faultyUtimens(const char* path, const struct timespec times[2],
                         struct fuse_file_info* file) {
    if (file != NULL) return answer(futimens((int)file->fh, times));
    BACKING(real, path);
    return answer(utimensat(AT_FDCWD, real, times, AT_SYMLINK_NOFOLLOW));
}

static int faultyCreate(const char* path, mode_t mode, struct fuse_file_info* file) {
    if (currentFaults().noInodes) return -ENOSPC;
    BACKING(real, path);
    const int opened = open(real, file->flags, mode);
    if (opened < 0) return -errno;
    file->fh = (uint64_t)opened;
    return 0;
}

static int faultyOpen(const char* path, struct fuse_file_info* file) {
    BACKING(real, path);
    const int opened = open(real, file->flags);
    if (opened < 0) return -errno;
    file->fh = (uint64_t)opened;
    return 0;
}

static int faultyRead(const char* path, char* buffer, size_t size, off_t offset,
                      struct fuse_file_info* file) {
    (void)path;
    const ssize_t got = pread((int)file->fh, buffer, size, offset);
    return got < 0 ? -errno : (int)got;
}

static int faultyWrite(const char* path, const char* buffer, size_t size, off_t offset,
                       struct fuse_file_info* file) {
    (void)path;
    const long long fullAfter = currentFaults().fullAfter;
    if (fullAfter >= 0 && (long long)offset + (long long)size > fullAfter) return -ENOSPC;
    const ssize_t wrote = pwrite((int)file->fh, buffer, size, offset);
    return wrote < 0 ? -errno : (int)wrote;
}

static int faultyStatfs(const char* path, struct statvfs* status) {
    BACKING(real, path);
    return answer(statvfs(real, status));
}

static int faultyFlush(const char* path, struct fuse_file_info* file) {
    (void)path;
    (void)file;
    return 0;
}

static int faultyRelease(const char* path, struct fuse_file_info* file) {
    (void)path;
    close((int)file->fh);
    return 0;
}

static int faultyFsync(const char* path, int dataOnly, struct fuse_file_info* file) {
    (void)path;
    return answer(dataOnly ? fdatasync((int)file->fh) : fsync((int)file->fh));
}

static const struct fuse_operations operations = {
    .init = faultyInit,
    .getattr = faultyGetattr,
    .access = faultyAccess,
    .readlink = faultyReadlink,
    .readdir = faultyReaddir,
    .mkdir = faultyMkdir,
    .unlink = faultyUnlink,
    .rmdir = faultyRmdir,
    .symlink = faultySymlink,
    .rename = faultyRename,
    .link = faultyLink,
    .chmod = faultyChmod,
    .chown = faultyChown,
    .truncate = faultyTruncate,
    .utimens = faultyUtimens,
    .create = faultyCreate,
    .open = faultyOpen,
    .read = faultyRead,
    .write = faultyWrite,
    .statfs = faultyStatfs,
    .flush = faultyFlush,
    .release = faultyRelease,
    .fsync = faultyFsync,
};

int main(int argc, char* argv[]) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s BACKING CONTROL MOUNTPOINT [FUSE OPTIONS...]\n", argv[0]);
        return 2;
    }
    static char realBacking[PATH_MAX];
    static char realControl[PATH_MAX];
    /* FUSE may change the working folder: both are kept absolute. */
    if (realpath(argv[1], realBacking) == NULL || realpath(argv[2], realControl) == NULL) {
        perror("faulty_fs");
        return 2;
    }
    backing = realBacking;
    control = realControl;
    argv[2] = argv[0];
    return fuse_main(argc - 2, argv + 2, &operations, NULL);
}
