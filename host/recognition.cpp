#include "host/recognition.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/failure.h"
#include "host/input_file.h"
#include "host/windows_path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantor::host {

namespace {

// The file opened for IsSupported: a descriptor on POSIX, a file handle on
// Windows (opened by its wide path, which may be of any length; the handle is
// what _lread takes). Either is a small number, which tells the plug-in it is
// a handle and not a buffer address.
class RecognitionHandle {
public:
    explicit RecognitionHandle(const std::filesystem::path& file) {
#if defined(_WIN32)
        const HANDLE handle =
            CreateFileW(systemPath(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        open_ = handle != INVALID_HANDLE_VALUE;
        handle_ = static_cast<int>(reinterpret_cast<intptr_t>(handle));
#else
        // Not waiting for a writer: a FIFO put in place after the check must
        // not hang the run.
        handle_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        open_ = handle_ >= 0;
        if (!open_) throw Failure(file.string(), openProblem(errno));
#endif
        if (!open_) throw Failure(file.string(), "cannot open");
    }
    ~RecognitionHandle() {
#if defined(_WIN32)
        if (open_) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
#else
        ::close(handle_);
#endif
    }
    RecognitionHandle(const RecognitionHandle&) = delete;
    RecognitionHandle& operator=(const RecognitionHandle&) = delete;

    // Archive plug-ins read from the current position: every question starts
    // at the beginning of the file.
    uintptr_t rewound() const {
#if defined(_WIN32)
        SetFilePointer(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)), 0, nullptr,
                       FILE_BEGIN);
#else
        ::lseek(handle_, 0, SEEK_SET);
#endif
        return static_cast<uintptr_t>(handle_);
    }

private:
    int handle_ = -1;
    bool open_ = false;
};

// The plug-ins of `kind`, those whose pattern matches `name` first.
std::vector<const Plugin*> candidates(const std::vector<Plugin>& plugins, PluginKind kind,
                                      const std::string& name) {
    std::vector<const Plugin*> ordered;
    for (const Plugin& p : plugins) {
        if (p.kind() == kind) ordered.push_back(&p);
    }
    std::stable_partition(ordered.begin(), ordered.end(),
                          [&](const Plugin* p) { return p->matchesName(name); });
    return ordered;
}

}  // namespace

const Plugin* recogniseFile(const std::vector<Plugin>& plugins, PluginKind kind,
                            const std::filesystem::path& file, const std::string& name) {
    const std::string shownName = name.empty() ? file.string() : name;
    requireRegularFile(file, shownName);
    RecognitionHandle handle(file);
    for (const Plugin* plugin : candidates(plugins, kind, file.filename().string())) {
        if (plugin->isSupported(pluginPath(file).c_str(), handle.rewound()) != 0) {
            // The plug-in would refuse the rest: said here, with the reason.
            requireAtMost(
                file, shownName,
                kind == PluginKind::picture ? kMaxPictureInputBytes : kMaxArchiveInputBytes);
            return plugin;
        }
    }
    return nullptr;
}

const Plugin* recogniseBytes(const std::vector<Plugin>& plugins, PluginKind kind,
                             const std::string& name, std::span<const uint8_t> bytes) {
    // The host's head buffer: the first bytes, zeros after a short member.
    std::vector<uint8_t> head(VANTOR_HEAD_BYTES, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), head.size()), head.begin());
    for (const Plugin* plugin : candidates(plugins, kind, name)) {
        if (plugin->isSupported(name.c_str(), reinterpret_cast<uintptr_t>(head.data())) != 0) {
            return plugin;
        }
    }
    return nullptr;
}

const Plugin& requireArchiveExtractor(const std::vector<Plugin>& plugins, const NamedInput& input) {
    const Plugin* plugin = recogniseFile(plugins, PluginKind::archive, input.path(), input.name());
    if (plugin == nullptr) throw Failure(input.name(), "not an archive any plug-in recognises");
    return *plugin;
}

const Plugin& requirePictureFilter(const std::vector<Plugin>& plugins,
                                   const std::filesystem::path& file) {
    const Plugin* plugin = recogniseFile(plugins, PluginKind::picture, file);
    if (plugin == nullptr) throw Failure(file.string(), "not a picture any plug-in recognises");
    return *plugin;
}

bool fileIsSupported(const Plugin& plugin, const std::filesystem::path& file) {
    RecognitionHandle handle(file);
    return plugin.isSupported(pluginPath(file).c_str(), handle.rewound()) != 0;
}

}  // namespace vantor::host
