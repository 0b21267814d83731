/*
 * Turns a host's buf and len into picture bytes. Memory input is used in place. A path is either
 * read whole into a movable block or, for a summary, has only its header bytes read at an offset.
 * Each call opens and closes the file itself.
 */
#include "frame/picture_source.h"

#include "frame/input_file.h"

namespace vantor {

namespace {

Status readWholeFile(const char* path, MovableBlock& block, ByteSpan& source) {
    const InputFile file(path);
    if (!file.isOpen()) return Status::cannotOpen;
    uint32_t size = 0;
    if (Status status = file.size(size); status != Status::ok) return status;
    // The limit is checked before allocating, so size + 1 below cannot wrap.
    if (size > kMaxPictureFileBytes) return Status::tooLarge;
    // One spare byte so that an empty file still gets a block.
    if (!block.allocate(size + 1u, Fill::none)) return Status::outOfMemory;
    uint32_t got = 0;
    if (Status status = file.readAt(0, block.bytes(), size, got); status != Status::ok) {
        return status;
    }
    // got may be less than size if the file shrank after it was measured; the span covers only
    // what arrived and points into block, which must outlive it.
    source = ByteSpan{block.bytes(), got};
    return Status::ok;
}

Status readFileBytes(const char* path, uint32_t offset, uint8_t* dst, uint32_t count) {
    const InputFile file(path);
    if (!file.isOpen()) return Status::cannotOpen;
    return file.readExactly(offset, dst, count);
}

}  // namespace

Status obtainPictureSource(const char* buf, intptr_t len, InputKind kind, MovableBlock& block,
                           ByteSpan& source) {
    if (buf == nullptr) return Status::badArgument;
    if (kind == InputKind::memory) {
        if (len < 0) return Status::badArgument;
        // The span points at the host's own bytes; block stays empty.
        source = ByteSpan{reinterpret_cast<const uint8_t*>(buf), static_cast<size_t>(len)};
        return Status::ok;
    }
    return readWholeFile(buf, block, source);
}

Status readSummaryBytes(const char* buf, intptr_t len, InputKind kind, uint32_t fileOffset,
                        uint8_t* dst, uint32_t count) {
    if (buf == nullptr) return Status::badArgument;
    if (kind == InputKind::memory) {
        // A buffer shorter than the header is shortInput, as a short file would be; fileOffset is
        // used only for files.
        if (len < 0 || static_cast<uintptr_t>(len) < count) return Status::shortInput;
        __builtin_memcpy(dst, buf, count);
        return Status::ok;
    }
    return readFileBytes(buf, fileOffset, dst, count);
}

}  // namespace vantor
