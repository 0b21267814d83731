#include "host/terminal_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace vantor::host {

namespace {

void appendEscaped(std::string& out, std::string_view bytes) {
    for (unsigned char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
    }
}

// Characters that steer the display instead of showing something: the C1
// controls, the Arabic letter mark, zero-width and direction marks, the
// embedding and override characters, word joiners and direction isolates,
// and the byte-order mark.
bool controlsTheDisplay(uint32_t codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0x061C ||
           (codePoint >= 0x200B && codePoint <= 0x200F) ||
           (codePoint >= 0x2028 && codePoint <= 0x202E) ||
           (codePoint >= 0x2060 && codePoint <= 0x206F) || codePoint == 0xFEFF;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, with
// its code point, or 0 when it is not one (stray continuation bytes,
// overlong forms, surrogates, code points past U+10FFFF, cut sequences).
size_t utf8Sequence(std::string_view text, uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length;
    uint32_t lowest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0u) != 0x80u) return 0;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        uint32_t codePoint = 0;
        const size_t sequence = c >= 0x80 ? utf8Sequence(text, codePoint) : 0;
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else if (sequence == 0 || controlsTheDisplay(codePoint)) {
            appendEscaped(shown, text.substr(0, std::max<size_t>(sequence, 1)));
        } else {
            shown += text.substr(0, sequence);
        }
        text.remove_prefix(std::max<size_t>(sequence, 1));
    }
    return shown;
}

}  // namespace vantor::host
