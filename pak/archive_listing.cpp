#include "pak/archive_listing.h"

#include "pak/archive_directory.h"
#include "pak/extraction_path.h"
#include "pak/member_name.h"

namespace vantor::pak {

namespace {

constexpr char kMethod[8] = "Leafpak";

// A member's name as the listing shows it: a scrambled entry's formatted
// name, or a plain entry's name, of which a 16-character one keeps its first
// 15 so that the terminator fits.
struct ListedName {
    char text[16];
};
static_assert(sizeof(ListedName::text) >= kFormattedNameBytes);
static_assert(sizeof(ListedName::text) == sizeof(PlainEntry::name));

size_t entryBytes(bool plain) { return plain ? sizeof(PlainEntry) : sizeof(ScrambledEntry); }

ListedName listedName(const uint8_t* entryBytes, bool plain) {
    ListedName name{};
    if (plain) {
        const auto entry = loadLayout<PlainEntry>(entryBytes);
        for (size_t i = 0; i + 1 < sizeof entry.name && entry.name[i] != 0; ++i) {
            name.text[i] = static_cast<char>(entry.name[i]);
        }
    } else {
        char formatted[kFormattedNameBytes] = {};
        formatScrambledName(loadLayout<ScrambledEntry>(entryBytes), formatted);
        __builtin_memcpy(name.text, formatted, sizeof formatted);
    }
    return name;
}

FileInfoRecord listedRecord(const uint8_t* entryBytes, bool plain) {
    uint32_t position, size;
    if (plain) {
        const auto entry = loadLayout<PlainEntry>(entryBytes);
        position = entry.position.get();
        size = entry.size.get();
    } else {
        const auto entry = loadLayout<ScrambledEntry>(entryBytes);
        position = entry.position.get();
        size = entry.size.get();
    }
    FileInfoRecord record{};
    __builtin_memcpy(record.method, kMethod, sizeof kMethod);
    record.position = position;
    record.storedSize = size;
    record.size = size;
    const ListedName name = listedName(entryBytes, plain);
    __builtin_memcpy(record.fileName, name.text, sizeof name.text);
    return record;
}

// Archives are read from the start of a file only: len must be 0, and memory
// input is refused since the data's length, which locates a scrambled
// directory, is not given.
Status readListedDirectory(ArchiveState& state, const char* buf, intptr_t len, InputKind kind,
                           Directory& directory) {
    if (len != 0 || kind != InputKind::file || buf == nullptr) return Status::badArgument;
    return readDirectory(buf, state.plain, state.key, directory);
}

// Copies name with its terminator into buffer; false when it does not fit.
bool copyRequestedName(const char* name, char (&buffer)[kPathBytes]) {
    for (size_t i = 0; i < kPathBytes; ++i) {
        buffer[i] = name[i];
        if (name[i] == '\0') return true;
    }
    return false;
}

}  // namespace

Status buildListing(ArchiveState& state, const char* buf, intptr_t len, InputKind kind,
                    MovableBlock& listing) {
    Directory directory{};
    Status status = readListedDirectory(state, buf, len, kind, directory);
    if (status != Status::ok) return status;

    const size_t recordCount = size_t{directory.entryCount} + 1;
    if (!listing.allocate(recordCount * sizeof(FileInfoRecord), Fill::zeroed)) {
        return Status::outOfMemory;
    }
    for (uint32_t i = 0; i < directory.entryCount; ++i) {
        const uint8_t* entry = directory.block.bytes() + i * entryBytes(state.plain);
        storeLayout(listedRecord(entry, state.plain), listing.bytes() + i * sizeof(FileInfoRecord));
    }
    return Status::ok;
}

Status lookUpMember(ArchiveState& state, const char* buf, intptr_t len, const char* name,
                    InputKind kind, FileInfoRecord& record) {
    if (name == nullptr) return Status::badArgument;
    char wanted[kPathBytes];
    if (!copyRequestedName(name, wanted)) return Status::tooLarge;
    Directory directory{};
    Status status = readListedDirectory(state, buf, len, kind, directory);
    if (status != Status::ok) return status;

    FileInfoRecord found{};
    for (uint32_t i = 0; i < directory.entryCount; ++i) {
        const uint8_t* entry = directory.block.bytes() + i * entryBytes(state.plain);
        if (lstrcmpA(listedName(entry, state.plain).text, wanted) == 0) {
            found = listedRecord(entry, state.plain);
            break;
        }
    }
    record = found;
    state.lastRecord = found;
    return Status::ok;
}

}  // namespace vantor::pak
