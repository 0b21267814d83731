#include "host/shift_jis_text.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace vantor::host {

namespace {

constexpr unsigned kCodePage = 932;

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool isSingleByteKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// The UTF-8 text of exactly one character, or nothing when the bytes are not
// a character of the code page. Both systems' tables agree on every
// character that decodes; the system decides only what does not.
std::optional<std::string> decoded(const std::string& bytes) {
#if defined(_WIN32)
    wchar_t wide[4];
    const int wideCount = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                              static_cast<int>(bytes.size()), wide, 4);
    if (wideCount != 1) return std::nullopt;
    char utf8[8];
    const int utf8Count =
        WideCharToMultiByte(CP_UTF8, 0, wide, wideCount, utf8, sizeof utf8, nullptr, nullptr);
    if (utf8Count <= 0) return std::nullopt;
    return std::string(utf8, static_cast<size_t>(utf8Count));
#else
    static_assert(kCodePage == 932, "iconv names the code page CP932");
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in = bytes;
    char utf8[8];
    char* inAt = in.data();
    size_t inLeft = in.size();
    char* outAt = utf8;
    size_t outLeft = sizeof utf8;
    const size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    return std::string(utf8, sizeof utf8 - outLeft);
#endif
}

}  // namespace

std::vector<NameCharacter> shiftJisCharacters(const std::string& name) {
    std::vector<NameCharacter> pieces;
    size_t at = 0;
    while (at < name.size()) {
        const auto c = static_cast<unsigned char>(name[at]);
        size_t length = 0;
        if (isSingleByteKana(c)) length = 1;
        if (isLeadByte(c) && at + 1 < name.size()) length = 2;
        const std::optional<std::string> text =
            length == 0 ? std::nullopt : decoded(name.substr(at, length));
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
