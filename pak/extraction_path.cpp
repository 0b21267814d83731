/*
 * Builds the path GetFile writes a member to: an unsafe or device name is refused before anything
 * is copied, and path is left untouched on every refusal.
 */
#include "pak/extraction_path.h"

namespace vantor::pak {

Status joinExtractionPath(const char* folder, const char* name, size_t nameBytes,
                          char (&path)[kPathBytes]) {
    if (!isSafeMemberName(name, nameBytes) || isReservedDeviceName(name, nameBytes)) {
        return Status::unsafeName;
    }
    const size_t folderLength = boundedLength(folder, kPathBytes);
    const size_t nameLength = boundedLength(name, nameBytes);
    // The sum must leave a byte for the terminator, so a sum equal to kPathBytes is refused too,
    // as is a folder with no terminator within kPathBytes.
    if (folderLength + nameLength >= kPathBytes) return Status::tooLarge;
    __builtin_memcpy(path, folder, folderLength);
    __builtin_memcpy(path + folderLength, name, nameLength);
    path[folderLength + nameLength] = '\0';
    return Status::ok;
}

}  // namespace vantor::pak
