#include "pak/archive_listing.h"

#include "pak/archive_directory.h"
#include "pak/extraction_path.h"
#include "pak/listed_member.h"

namespace vantor::pak {

namespace {

// Archives are read from the start of a file only: len must be 0, and memory
// input is refused since the data's length, which locates a scrambled
// directory, is not given.
Status checkArchiveFile(const char* buf, intptr_t len, InputKind kind) {
    if (len != 0 || kind != InputKind::file || buf == nullptr) return Status::badArgument;
    return Status::ok;
}

// Copies name with its terminator into buffer; false when it does not fit.
bool copyRequestedName(const char* name, char (&buffer)[kPathBytes]) {
    for (size_t i = 0; i < kPathBytes; ++i) {
        buffer[i] = name[i];
        if (name[i] == '\0') return true;
    }
    return false;
}

// Leaves state.directory holding the directory of the archive at path, and
// state.key as reading it leaves it. The file is stamped before it is read:
// a rewrite during the reading then shows as a new stamp at the next lookup,
// never as the old stamp on the new directory.
Status readOrReuseDirectory(ArchiveState& state, const char* path) {
    FileStamp stamp{};
    const bool stamped = stampFile(path, stamp);
    DirectoryCache& cache = state.directory;
    if (stamped && holdsDirectory(cache, path, stamp, state.plain)) {
        // As reading it again would, since its stamp is unchanged: refused
        // when it no longer opens, and its key made the archive's key again.
        if (!InputFile(path).isOpen()) return Status::cannotOpen;
        if (cache.keyed) state.key = cache.key;
        return Status::ok;
    }
    forgetDirectory(cache);
    Directory directory{};
    Status status = readDirectory(path, state.plain, state.key, directory);
    if (status != Status::ok) return status;
    keepDirectory(cache, directory.block.bytes(), directory.entryCount, state.plain, state.key,
                  path, stamped ? &stamp : nullptr);
    return Status::ok;
}

}  // namespace

Status buildListing(ArchiveState& state, const char* buf, intptr_t len, InputKind kind,
                    MovableBlock& listing) {
    forgetDirectory(state.directory);
    Status status = checkArchiveFile(buf, len, kind);
    if (status != Status::ok) return status;
    Directory directory{};
    status = readDirectory(buf, state.plain, state.key, directory);
    if (status != Status::ok) return status;

    const size_t recordCount = size_t{directory.entryCount} + 1;
    if (!listing.allocate(recordCount * sizeof(FileInfoRecord), Fill::zeroed)) {
        return Status::outOfMemory;
    }
    for (uint32_t i = 0; i < directory.entryCount; ++i) {
        const uint8_t* entry = directory.block.bytes() + i * entryBytes(state.plain);
        storeLayout(listedRecord(listedMember(entry, state.plain)),
                    listing.bytes() + i * sizeof(FileInfoRecord));
    }
    return Status::ok;
}

Status lookUpMember(ArchiveState& state, const char* buf, intptr_t len, const char* name,
                    InputKind kind, FileInfoRecord& record) {
    if (name == nullptr) return Status::badArgument;
    char wanted[kPathBytes];
    if (!copyRequestedName(name, wanted)) return Status::tooLarge;
    Status status = checkArchiveFile(buf, len, kind);
    if (status != Status::ok) return status;
    status = readOrReuseDirectory(state, buf);
    if (status != Status::ok) return status;

    const DirectoryCache& cache = state.directory;
    const uint32_t found = findMember(cache, wanted);
    record = found < cache.count ? listedRecord(cache.members[found]) : FileInfoRecord{};
    state.lastRecord = record;
    return Status::ok;
}

}  // namespace vantor::pak
