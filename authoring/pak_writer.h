// Writes PAK archives in both layouts: the exact inverse of the kavrel
// listing and extraction, for tools and tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vantor::authoring {

struct PakMember {
    std::string name;
    std::vector<uint8_t> bytes;
};

using PakKey = std::array<uint8_t, 11>;

enum class PakLayout { scrambled, plain };

// The key a scrambled archive of these members gets when none is given, the
// same on every machine: the first 11 bytes of the SHA-256 digest of, for
// each member in order, its name's length (4 bytes, little-endian), its name
// as listed, its size (4 bytes, little-endian) and its bytes. Any 11 bytes
// make a key the directory can carry: it holds the key in byte 11 of its
// first 11 entries, which is zero before scrambling.
PakKey derivedPakKey(std::span<const PakMember> members);

// What the writers let through. By default only archives whose every member
// the archive plug-in lists and extracts again, and which it reads whole
// (at most 2 GiB). Tests of hostile archives ask for members it lists but
// refuses to extract: unsafe names, sizes over 64 MiB.
enum class MemberChecks { extractable, listable };

// Header, the members in order, then the directory, everything scrambled with
// key (derivedPakKey of the members when none is given). Names are given as the listing
// shows them: "NAME.EXT" with 1 to 8 name characters and no space among them,
// then '.' and exactly 3 extension characters (spaces allowed), no lower-case
// letters and no zero bytes. An empty archive is allowed; 1 to 10 members
// are not, as their directory is too short to carry the key. Throws
// std::invalid_argument for what the reader could not read back.
std::vector<uint8_t> writeScrambledPak(std::span<const PakMember> members,
                                       std::optional<PakKey> key = {},
                                       MemberChecks checks = MemberChecks::extractable);

// Entry count, directory, then the members in order, nothing scrambled.
// 1 to 1024 members (the count recognition accepts); names of 1 to 15 bytes
// (the listing keeps 15), and in the first 72 entries, which recognition
// examines, 5 to 15 of '.', letters and digits. Throws std::invalid_argument
// for what the reader could not read back.
std::vector<uint8_t> writePlainPak(std::span<const PakMember> members,
                                   MemberChecks checks = MemberChecks::extractable);

// Either writer, by layout; key is for the scrambled layout only.
std::vector<uint8_t> writePak(PakLayout layout, std::span<const PakMember> members,
                              std::optional<PakKey> key = {});

}  // namespace vantor::authoring
