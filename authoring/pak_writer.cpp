/*
 * Builds PAK archive bytes in two layouts. The scrambled writer puts a head with magic and a
 * 16-bit count, then the members' bytes, then the directory; each member and the directory are
 * scrambled in place with an 11-byte key, either given or derived from a SHA-256 over the members.
 * The plain writer reserves room for a head with a 32-bit count and the directory, appends the
 * members behind it, and then stores the head and entries into that room once positions are known.
 * Both writers check counts and names before copying any byte, and checkExtractable adds
 * extraction limits unless checks is listable.
 */
#include "authoring/pak_writer.h"

#include <algorithm>
#include <stdexcept>

#include "authoring/append_layout.h"
#include "authoring/format_checks.h"
#include "authoring/sha256.h"
#include "frame/format_limits.h"
#include "pak/pak_layout.h"

namespace vantor::authoring {

namespace {

using pak::PlainEntry;
using pak::PlainHead;
using pak::ScrambledEntry;
using pak::ScrambledHead;

// Every refusal of the writers comes out as std::invalid_argument with "PAK: " before the reason.
void require(bool ok, const std::string& what) {
    if (!ok) throw std::invalid_argument("PAK: " + what);
}

bool isLowerCase(char c) { return c >= 'a' && c <= 'z'; }

bool isPlainNameCharacter(char c) {
    return c == '.' || (c >= 'A' && c <= 'Z') || isLowerCase(c) || (c >= '0' && c <= '9');
}

// Appends the members' bytes in order; answers each member's position.
std::vector<uint32_t> appendMembers(std::vector<uint8_t>& out, std::span<const PakMember> members) {
    std::vector<uint32_t> positions;
    for (const PakMember& member : members) {
        // The test uses the member's end, so positions and sizes both fit 32 bits: a member of
        // 0x200 bytes at 0xFFFFFF00 is refused.
        require(out.size() + member.bytes.size() <= 0xFFFFFFFFu,
                "archive beyond 4 GiB: positions are 32 bits");
        // The position is out's size before the copy, so it counts from the archive's start, head
        // and any directory included.
        positions.push_back(static_cast<uint32_t>(out.size()));
        out.insert(out.end(), member.bytes.begin(), member.bytes.end());
    }
    return positions;
}

// What extraction refuses of a member, and what the plug-in cannot reach of
// the archive, settled from the sizes before any byte is copied.
void checkExtractable(std::span<const PakMember> members, uint64_t overhead, MemberChecks checks) {
    // With listable checks nothing is refused here; the layout checks in the callers still apply.
    if (checks != MemberChecks::extractable) return;
    // Starting from the head and directory size makes the limit cover the whole file, not only the
    // members.
    uint64_t total = overhead;
    for (const PakMember& member : members) {
        if (const auto problem = memberNameProblem(member.name))
            throw std::invalid_argument(*problem);
        if (const auto problem = memberSizeProblem(member.bytes.size()))
            throw std::invalid_argument("member \"" + member.name + "\" is " + *problem);
        total += member.bytes.size();
    }
    require(total <= limits::kMaxArchiveBytes,
            "the archive would be larger than the 2 GiB the archive plug-in reads");
}

void scramble(uint8_t* bytes, size_t count, const PakKey& key) {
    // Addition wraps at 8 bits (0xF0 plus key byte 0x20 gives 0x10), and the key index restarts at
    // key[0] for each call, so each member and the directory start at the key's first byte.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] + key[i % 11]);
}

ScrambledEntry scrambledEntry(const std::string& name) {
    const std::string rule = "member name \"" + name +
                             "\" does not fit the scrambled layout, which wants NAME.EXT: 1 to 8 "
                             "characters other than spaces, '.', then exactly 3 characters";
    // Lengths 5 to 12 with '.' fourth from the end leave a base of 1 to 8 characters: "README.TXT"
    // gives base "README" and extension "TXT".
    require(name.size() >= 5 && name.size() <= 12 && name[name.size() - 4] == '.', rule);
    const std::string base = name.substr(0, name.size() - 4);
    require(base.find(' ') == std::string::npos, rule);
    require(std::ranges::none_of(name, isLowerCase),
            "member name \"" + name + "\" has lower-case letters: the listing shows upper case");
    require(name.find('\0') == std::string::npos, "member name holds a zero byte");

    ScrambledEntry entry{};
    // The entry is value-initialised, so fields not set here are zero; the name field is
    // space-padded behind the base.
    std::fill(std::begin(entry.name), std::end(entry.name), ' ');
    std::copy(base.begin(), base.end(), entry.name);
    // The extension is the last three characters; the '.' is not stored.
    std::copy(name.end() - 3, name.end(), entry.extension);
    return entry;
}

void addLength(Sha256& hash, size_t length) {
    // Little-endian: a length of 0x0102 is added as 02 01 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length >> 16),
                              static_cast<uint8_t>(length >> 24)};
    hash.add(bytes);
}

void checkPlainName(const std::string& name, bool examined) {
    require(!name.empty() && name.size() <= 15,
            "member name \"" + name + "\" is not 1 to 15 bytes: the listing keeps 15");
    require(name.find('\0') == std::string::npos, "member name holds a zero byte");
    // Only the first kExaminedPlainEntries names get the stricter character rule; later names need
    // only the length and zero-byte checks.
    if (!examined) return;
    require(name.size() >= 5 && std::ranges::all_of(name, isPlainNameCharacter),
            "member name \"" + name +
                "\" would make recognition refuse the archive: the first 72 names need 5 to 15 "
                "characters, each a letter, a digit or '.'");
}

PlainEntry plainEntry(const std::string& name, uint32_t position, size_t size) {
    PlainEntry entry{};
    // Names shorter than the field leave zero bytes behind them from the value-initialisation.
    std::copy(name.begin(), name.end(), entry.name);
    entry.position.set(position);
    // appendMembers has already refused any member ending past 32 bits, so the cast keeps the
    // size.
    entry.size.set(static_cast<uint32_t>(size));
    return entry;
}

}  // namespace

PakKey derivedPakKey(std::span<const PakMember> members) {
    // Each name and member is preceded by its length, so members ("AB", "C") and ("A", "BC") hash
    // differently; the key is the digest's first 11 bytes.
    Sha256 hash;
    for (const PakMember& member : members) {
        addLength(hash, member.name.size());
        hash.add({reinterpret_cast<const uint8_t*>(member.name.data()), member.name.size()});
        addLength(hash, member.bytes.size());
        hash.add(member.bytes);
    }
    const auto digest = hash.finish();
    PakKey key;
    std::copy_n(digest.begin(), key.size(), key.begin());
    return key;
}

std::vector<uint8_t> writeScrambledPak(std::span<const PakMember> members,
                                       std::optional<PakKey> key, MemberChecks checks) {
    // Zero members or at least kMinKeyedEntries, since fewer entries cannot carry the key.
    require(members.empty() || members.size() >= limits::kMinKeyedEntries,
            "a scrambled archive needs no members or at least 11: fewer entries cannot carry "
            "the key");
    require(members.size() <= limits::kMaxScrambledEntries,
            "a scrambled archive holds at most 65535 members");
    std::vector<ScrambledEntry> directory;
    // Every name is turned into an entry before any byte is copied, so a bad name throws with
    // nothing written.
    for (const PakMember& member : members) directory.push_back(scrambledEntry(member.name));
    checkExtractable(members, sizeof(ScrambledHead) + members.size() * sizeof(ScrambledEntry),
                     checks);
    // A given key is used as is; only without one are all members hashed.
    const PakKey chosen = key ? *key : derivedPakKey(members);

    std::vector<uint8_t> out;
    ScrambledHead head{};
    std::copy(std::begin(pak::kScrambledMagic), std::end(pak::kScrambledMagic), head.magic);
    // The count limit checked above keeps the 16-bit cast exact.
    head.entryCount.set(static_cast<uint16_t>(members.size()));
    appendLayout(out, head);
    // Members follow the head directly, so the first position equals sizeof(ScrambledHead).
    const std::vector<uint32_t> positions = appendMembers(out, members);
    for (size_t i = 0; i < members.size(); ++i) {
        scramble(out.data() + positions[i], members[i].bytes.size(), chosen);
        directory[i].position.set(positions[i]);
        directory[i].size.set(static_cast<uint32_t>(members[i].bytes.size()));
    }

    // The directory follows the last member and is scrambled as one run, its first byte with
    // key[0].
    const size_t directoryStart = out.size();
    for (const ScrambledEntry& entry : directory) appendLayout(out, entry);
    scramble(out.data() + directoryStart, out.size() - directoryStart, chosen);
    return out;
}

std::vector<uint8_t> writePlainPak(std::span<const PakMember> members, MemberChecks checks) {
    require(!members.empty() && members.size() <= pak::kMaxPlainEntries,
            "a plain archive holds 1 to 1024 members: recognition refuses other counts");
    for (size_t i = 0; i < members.size(); ++i) {
        checkPlainName(members[i].name, i < pak::kExaminedPlainEntries);
    }

    // Members start behind the head and every entry: three members start at sizeof(PlainHead) + 3
    // * sizeof(PlainEntry).
    const size_t membersStart = sizeof(PlainHead) + members.size() * sizeof(PlainEntry);
    checkExtractable(members, membersStart, checks);
    // The zero-filled prefix makes appendMembers place members after the directory; head and
    // entries are stored into it afterwards.
    std::vector<uint8_t> out(membersStart);
    const std::vector<uint32_t> positions = appendMembers(out, members);

    PlainHead head{};
    head.entryCount.set(static_cast<uint32_t>(members.size()));
    storeLayout(head, out.data());
    for (size_t i = 0; i < members.size(); ++i) {
        const PlainEntry entry = plainEntry(members[i].name, positions[i], members[i].bytes.size());
        storeLayout(entry, out.data() + sizeof(PlainHead) + i * sizeof(PlainEntry));
    }
    return out;
}

std::vector<uint8_t> writePak(PakLayout layout, std::span<const PakMember> members,
                              std::optional<PakKey> key) {
    // Both writers run here with extractable checks; listable archives need the writers called
    // directly.
    return layout == PakLayout::plain ? writePlainPak(members) : writeScrambledPak(members, key);
}

}  // namespace vantor::authoring
