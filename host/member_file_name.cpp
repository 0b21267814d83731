/*
 * Turns archive member names, which are Shift-JIS bytes, into text for terminals, tables and JSON,
 * and says when a name may not become a file name. shiftJisCharacters splits a name into pieces: a
 * piece that decodes carries its UTF-8 text, and any other keeps only its bytes, which are then
 * escaped. The table and JSON forms build on the same split, so they decode the same characters as
 * printableMemberName.
 */
#include "host/member_file_name.h"

#include <cstdio>

#include "host/json_text.h"
#include "host/shift_jis_text.h"
#include "pak/safe_member_name.h"

namespace vantor::host {

namespace {

// Two lower-case hex digits per byte: the bytes 0x41 0x82 give "4182".
std::string hexOf(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

}  // namespace

std::string escapedMemberName(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
        // Printable ASCII passes as it is. Any other byte is escaped with upper-case hex: 0x1B
        // becomes \x1B.
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

std::string printableMemberName(const std::string& name) {
    std::string shown;
    for (const NameCharacter& piece : shiftJisCharacters(name))
        shown += piece.text ? *piece.text : escapedMemberName(piece.bytes);
    return shown;
}

std::string tableMemberName(const std::string& name) {
    const std::string shown = printableMemberName(name);
    // An empty name is never quoted.
    const bool quote = !shown.empty() && (shown.front() == ' ' || shown.back() == ' ' ||
                                          shown.find('"') != std::string::npos);
    return quote ? '"' + shown + '"' : shown;
}

std::string paddedTableMemberName(const std::string& name, size_t columns) {
    const std::string shown = tableMemberName(name);
    size_t used = shown.size();
    for (const NameCharacter& piece : shiftJisCharacters(name)) {
        // Each decoded piece counts its Shift-JIS byte count instead of its UTF-8 length. A
        // half-width katakana, which is one byte and three UTF-8 bytes, counts as one column.
        // Quotes and escapes count one column per character.
        if (piece.text) used -= piece.text->size() - piece.bytes.size();
    }
    // A name already as wide as the column or wider is returned whole, never cut.
    return used >= columns ? shown : shown + std::string(columns - used, ' ');
}

std::string jsonMemberNameFields(const std::string& name) {
    std::string text = "\"";
    for (const NameCharacter& piece : shiftJisCharacters(name)) {
        if (piece.text) {
            text += *piece.text;
        } else {
            const std::string quoted = jsonString(piece.bytes);
            // jsonString returns a quoted string; the quotes are stripped so the pieces join into
            // one JSON string.
            text += quoted.substr(1, quoted.size() - 2);
        }
    }
    text += "\"";
    std::string fields = "\"name\": " + text;
    // Added only for bytes of 0x80 or above, since only then can the decoded "name" differ from
    // the stored bytes.
    if (hasHighBytes(name)) fields += ", \"bytes\": \"" + hexOf(name) + "\"";
    return fields;
}

const char* whyNoFileUnderName(const std::string& name) {
    // Checked before the reserved-device test, so a name that fails both is reported as unsafe.
    if (!pak::isSafeMemberName(name.c_str(), name.size())) return "unsafe member name";
    if (pak::isReservedDeviceName(name.c_str(), name.size())) {
        return "reserved device name on Windows";
    }
    return nullptr;
}

}  // namespace vantor::host
