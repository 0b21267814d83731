/*
 * Fills, matches and searches the static directory cache: keepDirectory rebuilds the members and
 * their name order from raw entries, holdsDirectory tests the cache against a path, stamp and
 * layout, and findMember searches it by name.
 */
#include "pak/directory_cache.h"

#include "pak/name_order.h"

namespace vantor::pak {

namespace {

// Compares up to kKeptPathBytes bytes, terminator included; a path with no terminator within them
// never matches.
bool isKeptPath(const char* kept, const char* path) {
    for (size_t i = 0; i < kKeptPathBytes; ++i) {
        if (kept[i] != path[i]) return false;
        if (path[i] == '\0') return true;
    }
    return false;
}

bool copyPath(const char* path, char (&kept)[kKeptPathBytes]) {
    for (size_t i = 0; i < kKeptPathBytes; ++i) {
        kept[i] = path[i];
        if (path[i] == '\0') return true;
    }
    return false;
}

}  // namespace

bool holdsDirectory(const DirectoryCache& cache, const char* path, const FileStamp& stamp,
                    bool plain) {
    return cache.kept && cache.plain == plain && cache.stamp == stamp &&
           isKeptPath(cache.path, path);
}

void keepDirectory(DirectoryCache& cache, const uint8_t* directory, uint32_t count, bool plain,
                   const ArchiveKey& key, const char* path, const FileStamp* stamp) {
    // Cleared first, so that a missing stamp or a path too long to copy leaves the refilled
    // members unkept rather than matched to the old path.
    cache.kept = false;
    cache.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        cache.members[i] = listedMember(directory + i * entryBytes(plain), plain);
    }
    sortByName(cache.members, count, cache.byName);
    cache.plain = plain;
    cache.keyed = !plain && count >= kMinKeyedEntries;
    cache.key = key;
    if (stamp == nullptr || !copyPath(path, cache.path)) return;
    cache.stamp = *stamp;
    cache.kept = true;
}

uint32_t findMember(const DirectoryCache& cache, const char* wanted) {
    return firstNamed(cache.members, cache.byName, cache.count, wanted);
}

}  // namespace vantor::pak
