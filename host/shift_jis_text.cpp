/*
 * Splits a name into Shift-JIS characters for display. A name without high bytes is split byte by
 * byte without making a decoder. Otherwise one Decoder (the Windows conversion calls, or iconv
 * elsewhere) is made per call and asked about each one- or two-byte candidate. Whatever does not
 * decode falls back to a single byte with no text, so the pieces' bytes always join back into the
 * name.
 */
#include "host/shift_jis_text.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace vantor::host {

namespace {

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool isSingleByteKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// Decodes single characters of code page 932. Both systems' tables agree on
// every character that decodes; each decides only what does not.
class Decoder {
public:
#if defined(_WIN32)
    // The UTF-8 text of exactly one character, or nothing when the bytes are
    // not a character of the code page.
    std::optional<std::string> decoded(const std::string& bytes) const {
        wchar_t wide[4];
        const int wideCount = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(),
                                                  static_cast<int>(bytes.size()), wide, 4);
        // Anything but exactly one UTF-16 unit is refused, so a result is always a single
        // character.
        if (wideCount != 1) return std::nullopt;
        char utf8[8];
        const int utf8Count =
            WideCharToMultiByte(CP_UTF8, 0, wide, wideCount, utf8, sizeof utf8, nullptr, nullptr);
        if (utf8Count <= 0) return std::nullopt;
        return std::string(utf8, static_cast<size_t>(utf8Count));
    }
#else
    // iconv_open returns (iconv_t)-1 on failure; every decode then gives nothing and names show as
    // plain bytes.
    Decoder() : converter_(iconv_open("UTF-8", "CP932")) {}
    ~Decoder() {
        if (isOpen()) iconv_close(converter_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    std::optional<std::string> decoded(const std::string& bytes) const {
        if (!isOpen()) return std::nullopt;
        // Resets the conversion state, so a failed earlier call cannot affect this one.
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        // iconv takes non-const input pointers, so the bytes are copied.
        std::string in = bytes;
        char utf8[8];
        char* inAt = in.data();
        size_t inLeft = in.size();
        char* outAt = utf8;
        size_t outLeft = sizeof utf8;
        const size_t result = iconv(converter_, &inAt, &inLeft, &outAt, &outLeft);
        // Input left unconsumed also counts as failure, so a result always covers all of the bytes
        // asked about.
        if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
        return std::string(utf8, sizeof utf8 - outLeft);
    }

private:
    bool isOpen() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t converter_;
#endif
};

}  // namespace

std::vector<NameCharacter> shiftJisCharacters(const std::string& name) {
    std::vector<NameCharacter> pieces;
    if (!hasHighBytes(name)) {
        for (char c : name) pieces.push_back({std::string(1, c), std::nullopt});
        return pieces;
    }
    const Decoder decoder;
    size_t at = 0;
    while (at < name.size()) {
        const auto c = static_cast<unsigned char>(name[at]);
        size_t length = 0;
        if (isSingleByteKana(c)) length = 1;
        // The lead and kana ranges do not overlap, so at most one test sets the length. A lead
        // byte that is the name's last byte keeps length 0 and stays a single byte without text.
        if (isLeadByte(c) && at + 1 < name.size()) length = 2;
        const std::optional<std::string> text =
            length == 0 ? std::nullopt : decoder.decoded(name.substr(at, length));
        // On failure only the first byte is taken, and the next byte is tried afresh: for 0x82
        // 0xA0, if the pair fails, 0x82 goes alone, then 0xA0, which neither starts a character
        // nor is kana, goes alone too.
        if (!text) length = 1;
        pieces.push_back({name.substr(at, length), text});
        at += length;
    }
    return pieces;
}

bool hasHighBytes(const std::string& name) {
    return std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace vantor::host
