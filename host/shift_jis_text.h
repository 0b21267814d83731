// Member names of the game's archives are Shift-JIS (code page 932) bytes:
// for display, the characters of two bytes or of one byte of 0xA1 to 0xDF
// are decoded to UTF-8. The bytes themselves stay the name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantor::host {

// One piece of a name: a character of bytes of 0x80 and above with its UTF-8
// text, or a single byte with none (any byte below 0x80, and a byte of 0x80
// and above that does not start a character that decodes).
struct NameCharacter {
    std::string bytes;
    std::optional<std::string> text;
};

// The name in pieces, in order; their bytes put together are the name.
std::vector<NameCharacter> shiftJisCharacters(const std::string& name);

// True when the name has a byte of 0x80 or above.
bool hasHighBytes(const std::string& name);

}  // namespace vantor::host
