// A directory entry of either layout as the listing shows it: the name, where
// the member starts and how many bytes it has. Everything a listed record
// carries comes from these.
#pragma once

#include <stdint.h>

#include "pak/member_name.h"
#include "vantor/plugin_api.h"

namespace vantor::pak {

// A scrambled entry's formatted name, or a plain entry's name, of which a
// 16-character one keeps its first 15 so that the terminator fits; zero
// after the terminator.
struct ListedName {
    char text[16];
};
static_assert(sizeof(ListedName::text) >= kFormattedNameBytes);
static_assert(sizeof(ListedName::text) == sizeof(PlainEntry::name));

struct ListedMember {
    ListedName name;
    uint32_t position;
    uint32_t size;
};

size_t entryBytes(bool plain);

// entry: one descrambled entry of the layout, entryBytes(plain) bytes.
ListedMember listedMember(const uint8_t* entry, bool plain);

FileInfoRecord listedRecord(const ListedMember& member);

}  // namespace vantor::pak
