/*
 * Turns one descrambled directory entry into the listing's view of it (name, position and size),
 * and that view into the host's file-information record. The two layouts differ in entry size,
 * field order and how the name is stored. Callers step through a directory by entryBytes(plain)
 * and pass the same plain flag to listedMember.
 */
#include "pak/listed_member.h"

namespace vantor::pak {

namespace {

constexpr char kMethod[8] = "Leafpak";

ListedName listedName(const uint8_t* entry, bool plain) {
    ListedName name{};
    if (plain) {
        const auto plainEntry = loadLayout<PlainEntry>(entry);
        // Stops one byte short of the field, so a 16-byte name keeps its first 15 characters and
        // the zero-initialised text stays terminated.
        for (size_t i = 0; i + 1 < sizeof plainEntry.name && plainEntry.name[i] != 0; ++i) {
            name.text[i] = static_cast<char>(plainEntry.name[i]);
        }
    } else {
        char formatted[kFormattedNameBytes] = {};
        formatScrambledName(loadLayout<ScrambledEntry>(entry), formatted);
        // Copies the whole zero-filled buffer, terminator included; the static_assert on
        // ListedName guarantees it fits.
        __builtin_memcpy(name.text, formatted, sizeof formatted);
    }
    return name;
}

}  // namespace

size_t entryBytes(bool plain) { return plain ? sizeof(PlainEntry) : sizeof(ScrambledEntry); }

ListedMember listedMember(const uint8_t* entry, bool plain) {
    ListedMember member{};
    member.name = listedName(entry, plain);
    if (plain) {
        const auto plainEntry = loadLayout<PlainEntry>(entry);
        member.position = plainEntry.position.get();
        member.size = plainEntry.size.get();
    } else {
        const auto scrambledEntry = loadLayout<ScrambledEntry>(entry);
        member.position = scrambledEntry.position.get();
        member.size = scrambledEntry.size.get();
    }
    return member;
}

FileInfoRecord listedRecord(const ListedMember& member) {
    FileInfoRecord record{};
    __builtin_memcpy(record.method, kMethod, sizeof kMethod);
    record.position = member.position;
    record.storedSize = member.size;
    // Both sizes come from the entry's one size field.
    record.size = member.size;
    __builtin_memcpy(record.fileName, member.name.text, sizeof member.name.text);
    return record;
}

}  // namespace vantor::pak
