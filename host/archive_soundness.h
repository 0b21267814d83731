// A PAK listing checked against the file it came from. The plug-in reads the
// directory where the layout puts it and lists whatever it finds there: a cut
// or lengthened scrambled archive moves its directory, so the listing of a
// damaged file is noise that looks like members. Each listed member must lie
// in the file's data area and carry a name its layout can hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/file_header.h"

namespace vantor::host {

struct ArchiveMember;

struct MemberSoundness {
    bool inside = true;    // in the data area, clear of the header and directory
    bool nameFits = true;  // formats as the layout allows
    bool sound() const { return inside && nameFits; }
};

MemberSoundness checkPakMember(PakLayout layout, const ArchiveMember& member, size_t memberCount,
                               uintmax_t fileSize);

// "(N of M members lie outside the file)" and the like, or nothing when every
// member is sound.
std::optional<std::string> describePakDamage(const std::vector<MemberSoundness>& members);

}  // namespace vantor::host
