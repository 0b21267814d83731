// A file a host names by path, opened for reading within one call and closed
// when the object goes away. Every plug-in reads its files through this one
// class.
#pragma once

#include "frame/format_limits.h"
#include "frame/platform.h"
#include "frame/status.h"

namespace vantor {

// _llseek takes a signed 32-bit offset: no byte beyond this one can be reached.
constexpr uint32_t kMaxFileOffset = limits::kMaxFileOffset;

// What the system tells of a file without opening it: its size and the time
// of its last write, as finely as the system keeps it (FILETIME's 100 ns).
// Two files, or one file before and after a rewrite, with equal stamps may
// still differ: a rewrite of the same size within one tick of the file
// system's clock leaves the stamp as it was.
struct FileStamp {
    uint64_t size;
    uint64_t writeTime;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// False when the path names nothing the system can report on, or a folder.
bool stampFile(const char* path, FileStamp& stamp);

class InputFile {
public:
    // A null path opens nothing.
    explicit InputFile(const char* path);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool isOpen() const { return file_ != HFILE_ERROR; }

    // tooLarge for a file whose size does not fit in 32 bits, cannotRead when
    // the system cannot tell it.
    Status size(uint32_t& bytes) const;

    // Reads up to count bytes at offset into dst and sets `got` to how many
    // arrived: fewer at the end of the file, none from an offset beyond it or
    // beyond kMaxFileOffset. cannotRead when the system reports an error.
    Status readAt(uint32_t offset, void* dst, uint32_t count, uint32_t& got) const;

    // readAt for bytes that must all be there: fewer is shortInput.
    Status readExactly(uint32_t offset, void* dst, uint32_t count) const;

private:
    HFILE file_;
};

}  // namespace vantor
