/*
 * Reads files through the old handle calls, which platform.h maps to KERNEL32 or the POSIX
 * library, and asks the system for a size and last-write stamp without opening the file. Every
 * read seeks first, so size and readAt may be called in any order on one open file.
 */
#include "frame/input_file.h"

namespace vantor {

bool stampFile(const char* path, FileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path == nullptr || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // The two 32-bit halves are joined into one 64-bit value, as is the FILETIME below.
    stamp.size = uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    stamp.writeTime =
        uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

InputFile::InputFile(const char* path)
    : file_(path == nullptr ? HFILE_ERROR : _lopen(path, OF_READ)) {}

InputFile::~InputFile() {
    if (isOpen()) _lclose(file_);
}

Status InputFile::size(uint32_t& bytes) const {
    const LONG end = _llseek(file_, 0, 2);
    if (end < 0) return Status::cannotRead;
    if (static_cast<uint64_t>(end) > 0xFFFFFFFFu) return Status::tooLarge;
    bytes = static_cast<uint32_t>(end);
    return Status::ok;
}

Status InputFile::readAt(uint32_t offset, void* dst, uint32_t count, uint32_t& got) const {
    got = 0;
    // Larger offsets do not fit the signed 32-bit offset that _llseek takes.
    if (offset > kMaxFileOffset || count == 0) return Status::ok;
    if (_llseek(file_, static_cast<LONG>(offset), 0) != static_cast<LONG>(offset)) {
        return Status::cannotRead;
    }
    const UINT read = _lread(file_, dst, count);
    // HFILE_ERROR cast to UINT is the read call's failure value; any other count, even 0 at the
    // end of the file, is a success.
    if (read == static_cast<UINT>(HFILE_ERROR)) return Status::cannotRead;
    got = read;
    return Status::ok;
}

Status InputFile::readExactly(uint32_t offset, void* dst, uint32_t count) const {
    uint32_t got = 0;
    if (Status status = readAt(offset, dst, count, got); status != Status::ok) return status;
    return got == count ? Status::ok : Status::shortInput;
}

}  // namespace vantor
