/*
 * Reads just enough of a PAK archive to learn its layout, its member names as the listing shows
 * them and, for the scrambled layout, its key. readPakShape compares the first bytes with
 * kScrambledMagic. On a match, readScrambled reads the directory from the end of the file,
 * recovers the key and unscrambles the directory. Otherwise, readPlain reads the directory that
 * follows the head. A short read or an impossible count throws runtime_error. pakKeyText and
 * parsePakKey convert a key to and from two hex digits per byte.
 */
#include "authoring/pak_reader.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "authoring/append_layout.h"
#include "frame/format_limits.h"
#include "pak/pak_layout.h"

namespace vantor::authoring {

namespace {

using pak::PlainEntry;
using pak::PlainHead;
using pak::ScrambledEntry;
using pak::ScrambledHead;

std::vector<uint8_t> readAt(std::ifstream& in, uint64_t offset, size_t count) {
    std::vector<uint8_t> bytes(count);
    // Each read seeks first, so callers can read in any order. A read cut short by the end of the
    // file throws.
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    if (!in || static_cast<size_t>(in.gcount()) != count) {
        throw std::runtime_error("the archive ends inside its directory");
    }
    return bytes;
}

char folded(uint8_t c) {
    // Only ASCII lower-case letters are folded; every other byte passes through unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    return static_cast<char>(c);
}

// As the listing formats it: the name up to its first space, '.', the
// extension with its spaces, lower-case letters folded in every byte.
std::string scrambledName(const ScrambledEntry& entry) {
    std::string name;
    for (uint8_t c : entry.name) {
        // The base name stops at its first space, but spaces in the extension are kept.
        if (c == ' ') break;
        name += folded(c);
    }
    name += '.';
    for (uint8_t c : entry.extension) name += folded(c);
    // The cut at the first zero applies to the whole built name, so a zero in the base name also
    // drops the '.' and the extension.
    return name.substr(0, name.find('\0'));
}

// The listing keeps 15 bytes, up to the first zero.
std::string plainName(const PlainEntry& entry) {
    std::string name;
    for (size_t i = 0; i + 1 < sizeof entry.name && entry.name[i] != 0; ++i) {
        name += static_cast<char>(entry.name[i]);
    }
    return name;
}

void readScrambled(std::ifstream& in, uint64_t fileSize, PakShape& shape) {
    const auto head = loadLayout<ScrambledHead>(readAt(in, 0, sizeof(ScrambledHead)).data());
    const size_t count = head.entryCount.get();
    const size_t bytes = count * sizeof(ScrambledEntry);
    // The directory sits at the end of the file, so it can be no larger than the file.
    if (bytes > fileSize) throw std::runtime_error("the archive is shorter than its directory");
    std::vector<uint8_t> directory = readAt(in, fileSize - bytes, bytes);
    // An empty directory is accepted without reading a key, and shape.key is left as it was.
    if (count == 0) return;
    if (count < limits::kMinKeyedEntries) {
        throw std::runtime_error("the directory is too short to carry the key");
    }
    // Byte 11 of entry e is zero before scrambling, and key index 2e mod 11
    // covers it: (2e mod 11) = k for e = 6k mod 11.
    PakKey key;
    for (size_t k = 0; k < key.size(); ++k) {
        // For example, with the 11-byte key the comment describes, k = 2 reads entry 12 mod 11 =
        // 1. That entry's zero byte was scrambled by key index 2·1 mod 11 = 2.
        key[k] = directory[(6 * k) % key.size() * sizeof(ScrambledEntry) +
                           offsetof(ScrambledEntry, zero)];
    }
    for (size_t i = 0; i < directory.size(); ++i) {
        // Unscrambling subtracts the key byte, cycling over the whole directory and wrapping
        // modulo 256.
        directory[i] = static_cast<uint8_t>(directory[i] - key[i % key.size()]);
    }
    shape.key = key;
    for (size_t i = 0; i < count; ++i) {
        shape.names.push_back(scrambledName(
            loadLayout<ScrambledEntry>(directory.data() + i * sizeof(ScrambledEntry))));
    }
}

void readPlain(std::ifstream& in, PakShape& shape) {
    const auto head = loadLayout<PlainHead>(readAt(in, 0, sizeof(PlainHead)).data());
    // A plain archive has no magic, so a zero or oversized count is the only sign that the file is
    // not a PAK at all.
    if (head.entryCount.get() == 0 || head.entryCount.get() > pak::kMaxPlainEntries) {
        throw std::runtime_error("not a PAK archive: no magic, and no count a plain one has");
    }
    const size_t count = head.entryCount.get();
    const std::vector<uint8_t> directory =
        readAt(in, sizeof(PlainHead), count * sizeof(PlainEntry));
    for (size_t i = 0; i < count; ++i) {
        shape.names.push_back(
            plainName(loadLayout<PlainEntry>(directory.data() + i * sizeof(PlainEntry))));
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

PakShape readPakShape(const std::filesystem::path& archive) {
    std::ifstream in(archive, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open");
    std::error_code error;
    const uint64_t fileSize = std::filesystem::file_size(archive, error);
    if (error) throw std::runtime_error("cannot tell its size");
    PakShape shape;
    // A file shorter than 8 bytes reads only the bytes it has, so readAt does not throw here.
    const std::vector<uint8_t> magic = readAt(in, 0, std::min<uint64_t>(fileSize, 8));
    shape.layout =
        std::ranges::equal(magic, pak::kScrambledMagic) ? PakLayout::scrambled : PakLayout::plain;
    if (shape.layout == PakLayout::scrambled) {
        readScrambled(in, fileSize, shape);
    } else {
        readPlain(in, shape);
    }
    return shape;
}

std::string pakKeyText(const PakKey& key) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : key) {
        // The high nibble comes first, so 0x3C becomes "3c".
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::optional<PakKey> parsePakKey(const std::string& text) {
    PakKey key;
    // Each key byte needs exactly two digits; any other length is refused.
    if (text.size() != 2 * key.size()) return std::nullopt;
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        // hexDigit returns −1 for a non-hex character, so one bad character refuses the whole key.
        // Both letter cases are accepted.
        if (high < 0 || low < 0) return std::nullopt;
        key[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return key;
}

}  // namespace vantor::authoring
