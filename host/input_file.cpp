#include "host/input_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/failure.h"

namespace vantor::host {

std::string openProblem(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "is a folder";
        default:
            return "cannot open";
    }
}

std::string fileProblem(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) return "no such file or folder";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "permission denied";
    if (error == std::errc::read_only_file_system) return "read-only file system";
    if (error == std::errc::no_space_on_device) return "no space left on the device";
    return error.message();
}

std::vector<uint8_t> readInputFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw Failure(path, "is a folder");
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) throw Failure(path, openProblem(errno));
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    if (std::ferror(file.get())) throw Failure(path, "cannot be read");
    return bytes;
}

}  // namespace vantor::host
