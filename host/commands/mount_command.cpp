// `vantor mount`: an archive as a read-only folder, through FUSE.
//
// The file system runs on one thread (fuse_loop): every request ends in the
// archive plug-in, whose calls must come one at a time in the order listing,
// lookup, extraction anyway, and a member once read is answered from memory.
#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/archive.h"
#include "host/archive_folder.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/progress.h"
#include "host/recognition.h"
#include "host/standard_streams.h"

namespace vantor::host {

namespace {

struct Mounted {
    ArchiveFolder folder;
    struct stat archiveStat;
};

Mounted& mounted() { return *static_cast<Mounted*>(fuse_get_context()->private_data); }

// The file a path names: "/NAME" only, the folder being flat.
FolderFile* fileAt(const char* path) {
    if (path[0] != '/' || std::strchr(path + 1, '/') != nullptr) return nullptr;
    return mounted().folder.find(path + 1);
}

int getAttributes(const char* path, struct stat* attributes, fuse_file_info*) {
    const Mounted& state = mounted();
    std::memset(attributes, 0, sizeof *attributes);
    attributes->st_uid = ::getuid();
    attributes->st_gid = ::getgid();
    attributes->st_atim = state.archiveStat.st_atim;
    attributes->st_mtim = state.archiveStat.st_mtim;
    attributes->st_ctim = state.archiveStat.st_ctim;
    if (std::strcmp(path, "/") == 0) {
        attributes->st_mode = S_IFDIR | 0555;
        attributes->st_nlink = 2;
        return 0;
    }
    FolderFile* file = fileAt(path);
    if (file == nullptr) return -ENOENT;
    attributes->st_mode = S_IFREG | 0444;
    attributes->st_nlink = 1;
    try {
        attributes->st_size = static_cast<off_t>(mounted().folder.sizeOf(*file));
    } catch (const std::exception&) {
        // A picture that does not convert: listed, and reading it fails.
        attributes->st_size = 0;
    }
    return 0;
}

int readFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) return -ENOTDIR;
    const auto none = static_cast<fuse_fill_dir_flags>(0);
    fill(buffer, ".", nullptr, 0, none);
    fill(buffer, "..", nullptr, 0, none);
    for (const FolderFile& file : mounted().folder.files()) {
        if (fill(buffer, file.name.c_str(), nullptr, 0, none) != 0) break;
    }
    return 0;
}

// A picture that does not convert cannot be opened: its listed size (0)
// would keep the kernel from ever asking to read it.
int openFile(const char* path, fuse_file_info* info) {
    FolderFile* file = fileAt(path);
    if (file == nullptr) return -ENOENT;
    if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    try {
        mounted().folder.sizeOf(*file);
    } catch (const std::exception& failure) {
        printErrorLine(std::string("vantor: ") + failure.what());
        return -EIO;
    }
    return 0;
}

int readFile(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    FolderFile* file = fileAt(path);
    if (file == nullptr) return -ENOENT;
    try {
        const auto bytes = mounted().folder.bytesOf(*file);
        if (offset < 0 || static_cast<uint64_t>(offset) >= bytes->size()) return 0;
        const size_t count = std::min(size, bytes->size() - static_cast<size_t>(offset));
        std::memcpy(buffer, bytes->data() + offset, count);
        return static_cast<int>(count);
    } catch (const std::exception& failure) {
        printErrorLine(std::string("vantor: ") + failure.what());
        return -EIO;
    }
}

int readOnly() { return -EROFS; }
int readOnlyMode(const char*, mode_t) { return readOnly(); }
int readOnlyPath(const char*) { return readOnly(); }
int readOnlyPair(const char*, const char*) { return readOnly(); }

fuse_operations operations() {
    fuse_operations ops{};
    ops.getattr = getAttributes;
    ops.readdir = readFolder;
    ops.open = openFile;
    ops.read = readFile;
    ops.mkdir = readOnlyMode;
    ops.unlink = readOnlyPath;
    ops.rmdir = readOnlyPath;
    ops.symlink = readOnlyPair;
    ops.rename = [](const char*, const char*, unsigned) { return readOnly(); };
    ops.link = readOnlyPair;
    ops.chmod = [](const char*, mode_t, fuse_file_info*) { return readOnly(); };
    ops.chown = [](const char*, uid_t, gid_t, fuse_file_info*) { return readOnly(); };
    ops.truncate = [](const char*, off_t, fuse_file_info*) { return readOnly(); };
    ops.write = [](const char*, const char*, size_t, off_t, fuse_file_info*) { return readOnly(); };
    ops.create = [](const char*, mode_t, fuse_file_info*) { return readOnly(); };
    ops.mknod = [](const char*, mode_t, dev_t) { return readOnly(); };
    ops.utimens = [](const char*, const timespec[2], fuse_file_info*) { return readOnly(); };
    return ops;
}

void requireEmptyFolder(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw Failure(folder,
                      std::filesystem::exists(folder, error) ? "not a folder" : "no such folder");
    }
    if (!std::filesystem::is_empty(folder, error) || error) {
        throw Failure(folder, "not an empty folder");
    }
}

// Mounts, serves until unmounted or interrupted, and unmounts.
int serve(Mounted& state, const std::string& folder, const std::string& archiveName) {
    char program[] = "vantor";
    char option[] = "-o";
    char mountOptions[] = "ro,default_permissions";
    char* argv[] = {program, option, mountOptions, nullptr};
    // Parsing the options makes args own a copy of them, freed on the way out.
    struct OwnedArgs {
        fuse_args args;
        ~OwnedArgs() { fuse_opt_free_args(&args); }
    } owned{FUSE_ARGS_INIT(3, argv)};
    const fuse_operations ops = operations();
    fuse* session = fuse_new(&owned.args, &ops, sizeof ops, &state);
    if (session == nullptr) throw Failure(folder, "FUSE could not be set up");
    if (fuse_mount(session, folder.c_str()) != 0) {
        fuse_destroy(session);
        throw Failure(folder, "could not be mounted (is /dev/fuse usable and fusermount3 here?)");
    }
    // FUSE unmounts on SIGINT, SIGTERM and SIGHUP, but only in place of the
    // default handlers: the host's own would only note the signal.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    fuse_set_signal_handlers(fuse_get_session(session));
    printErrorLine("vantor: " + archiveName + " mounted on " + folder +
                   "; unmount with fusermount3 -u " + folder + " or Ctrl-C");
    const int result = fuse_loop(session);
    fuse_remove_signal_handlers(fuse_get_session(session));
    fuse_unmount(session);
    fuse_destroy(session);
    return result < 0 ? 1 : 0;
}

}  // namespace

int runMount(const Session& session, const MountOptions& options) {
    const NamedInput input(options.archive);
    const Archive archive(requireArchiveExtractor(session.plugins, input), input.path(),
                          DamagedArchive::refuse, input.name());
    requireEmptyFolder(options.folder);
    Mounted state{
        ArchiveFolder(session, archive, options.folder, options.png ? options.pngLevel : -1), {}};
    if (::stat(input.path().c_str(), &state.archiveStat) != 0) {
        throw Failure(input.name(), "cannot read: " + std::string(std::strerror(errno)));
    }
    for (const std::string& note : state.folder.notes()) printErrorLine("vantor: " + note);
    return serve(state, options.folder, input.name());
}

}  // namespace vantor::host
