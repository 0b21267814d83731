// The directory of the archive the last lookup read, kept so that the lookups
// that follow it, one for each member a host extracts, find their member
// without reading and descrambling the whole directory again.
//
// It is kept for the archive named by the same path (the same bytes), of the
// same size and last-write time, read in the same layout; any other call
// reads the file again. The stamp cannot see a rewrite of the same size
// within one tick of the file system's clock, so recognition and listing,
// with which a host starts on an archive, forget the directory: only the
// lookups within one pass over an archive share it.
//
// It lives in the plug-in's static data rather than in a movable block, so it
// costs no allocation that could fail, holds no block between calls, and goes
// with the plug-in when it is unloaded.
#pragma once

#include "frame/input_file.h"
#include "pak/archive_key.h"
#include "pak/listed_member.h"

namespace vantor::pak {

// The most entries a directory can announce (a 16-bit count in either layout).
constexpr uint32_t kMaxDirectoryEntries = 0xFFFF;

// Paths this long or longer are read again on every lookup.
constexpr size_t kKeptPathBytes = 4096;

struct DirectoryCache {
    bool kept;  // the members below are the directory of the archive identified here
    char path[kKeptPathBytes];
    FileStamp stamp;
    bool plain;

    bool keyed;  // a scrambled directory of at least 11 entries: reading it derives key
    ArchiveKey key;
    uint32_t count;
    ListedMember members[kMaxDirectoryEntries];
    uint16_t byName[kMaxDirectoryEntries];  // see name_order.h
};

inline void forgetDirectory(DirectoryCache& cache) { cache.kept = false; }

// Whether cache holds the directory of the file that path names now, read in
// the given layout.
bool holdsDirectory(const DirectoryCache& cache, const char* path, const FileStamp& stamp,
                    bool plain);

// Fills cache from a directory just read; it is kept only when the file was
// stamped before the reading and the path fits.
void keepDirectory(DirectoryCache& cache, const uint8_t* directory, uint32_t count, bool plain,
                   const ArchiveKey& key, const char* path, const FileStamp* stamp);

// The index of the first member listed under wanted (name_order.h), or
// cache.count when none is.
uint32_t findMember(const DirectoryCache& cache, const char* wanted);

}  // namespace vantor::pak
