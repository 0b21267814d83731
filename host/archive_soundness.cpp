#include "host/archive_soundness.h"

#include <algorithm>

#include "host/archive.h"
#include "pak/pak_layout.h"

namespace vantor::host {

namespace {

using pak::PlainEntry;
using pak::PlainHead;
using pak::ScrambledEntry;
using pak::ScrambledHead;

bool isLowerCase(char c) { return c >= 'a' && c <= 'z'; }

// "NAME.EXT" as the plug-in formats a scrambled entry: 1 to 8 name
// characters up to the first space, '.', the 3 extension bytes (spaces
// among them), folded to upper case.
bool fitsScrambledName(const std::string& name) {
    constexpr size_t kExtension = sizeof ScrambledEntry::extension;
    constexpr size_t kLongest = sizeof ScrambledEntry::name + 1 + kExtension;
    if (name.size() < 1 + 1 + kExtension || name.size() > kLongest) return false;
    const size_t dot = name.size() - kExtension - 1;
    if (name[dot] != '.') return false;
    if (name.substr(0, dot).find(' ') != std::string::npos) return false;
    return std::ranges::none_of(name, isLowerCase);
}

// The listing keeps 15 of a plain entry's 16 name bytes. Recognition looks at
// the characters of the first 72 names only, and the entries after them may
// hold any name bytes; an empty name is an entry of noise.
bool fitsPlainName(const std::string& name) {
    return !name.empty() && name.size() < sizeof PlainEntry::name;
}

struct DataArea {
    uint64_t begin;
    uint64_t end;
};

// Scrambled: header, members, directory at the end. Plain: count,
// directory, members.
DataArea dataArea(PakLayout layout, size_t memberCount, uintmax_t fileSize) {
    if (layout == PakLayout::scrambled) {
        const uint64_t directory = uint64_t{memberCount} * sizeof(ScrambledEntry);
        const uint64_t end = fileSize >= directory ? fileSize - directory : 0;
        return {sizeof(ScrambledHead), end};
    }
    return {sizeof(PlainHead) + uint64_t{memberCount} * sizeof(PlainEntry), fileSize};
}

std::string countOf(size_t count, size_t total) {
    return std::to_string(count) + " of " + std::to_string(total);
}

}  // namespace

MemberSoundness checkPakMember(PakLayout layout, const ArchiveMember& member, size_t memberCount,
                               uintmax_t fileSize) {
    const DataArea area = dataArea(layout, memberCount, fileSize);
    MemberSoundness soundness;
    soundness.inside =
        member.position >= area.begin && uint64_t{member.position} + member.size <= area.end;
    soundness.nameFits = layout == PakLayout::scrambled ? fitsScrambledName(member.name)
                                                        : fitsPlainName(member.name);
    return soundness;
}

std::optional<std::string> describePakDamage(const std::vector<MemberSoundness>& members) {
    const size_t outside = std::ranges::count_if(members, [](auto m) { return !m.inside; });
    // A member outside the file is damaged whatever its name: names are
    // counted only among the members inside.
    const size_t misnamed =
        std::ranges::count_if(members, [](auto m) { return m.inside && !m.nameFits; });
    if (outside == 0 && misnamed == 0) return std::nullopt;
    const size_t total = members.size();
    std::string detail;
    if (outside != 0) detail = countOf(outside, total) + " members lie outside the file";
    if (misnamed != 0) {
        if (!detail.empty()) detail += ", ";
        detail += countOf(misnamed, total) + " members have names the layout cannot hold";
    }
    return "damaged or truncated archive (" + detail + ")";
}

}  // namespace vantor::host
