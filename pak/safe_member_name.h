// The one rule for member names that become file names: the archive plug-in
// applies it before it writes a member into the host's folder, and hosts
// apply it before they name a file after a member. Names come from the
// archive, so they are never trusted to stay inside the folder, nor to name a
// file at all rather than a device.
#pragma once

#include <stddef.h>

namespace vantor::pak {

// Characters before the terminator, looking at no more than limit bytes;
// limit when there is no terminator among them.
inline size_t boundedLength(const char* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

// False for a name that is empty, holds '/', '\\', ':' or a control
// character, or is made only of dots and spaces ("." and ".." among them;
// Windows drops trailing dots and spaces, so ". ." names the folder itself
// too). Looks at no more than nameBytes bytes.
inline bool isSafeMemberName(const char* name, size_t nameBytes) {
    const size_t length = boundedLength(name, nameBytes);
    bool onlyDotsAndSpaces = true;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
        if (c != '.' && c != ' ') onlyDotsAndSpaces = false;
    }
    return length != 0 && !onlyDotsAndSpaces;
}

inline char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the first `length` characters of text are `upper` (in capitals),
// ignoring ASCII case.
inline bool isIgnoringCase(const char* text, size_t length, const char* upper) {
    size_t i = 0;
    for (; i < length; ++i) {
        if (upper[i] == '\0' || asciiUpper(text[i]) != upper[i]) return false;
    }
    return upper[i] == '\0';
}

// The device names that take no number.
inline constexpr const char* kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

// True for a name that Windows opens as a device in any folder: CON, PRN,
// AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$ or CONOUT$, in any case, alone
// or before an extension ("con.txt", "NUL.LF2"), and with spaces before the
// dot or the end, which Windows drops ("CON .TXT"). A file of that name
// would go to the device, not into the folder. Kept apart from
// isSafeMemberName, which such names pass, so that a host can say which rule
// refused a name; both are applied on every platform, so that an
// archive extracts the same everywhere. Looks at no more than nameBytes
// bytes.
inline bool isReservedDeviceName(const char* name, size_t nameBytes) {
    const size_t length = boundedLength(name, nameBytes);
    size_t stem = 0;
    while (stem < length && name[stem] != '.') ++stem;
    while (stem > 0 && name[stem - 1] == ' ') --stem;
    for (const char* device : kDeviceNames) {
        if (isIgnoringCase(name, stem, device)) return true;
    }
    const bool numbered = stem == 4 && name[3] >= '1' && name[3] <= '9';
    return numbered && (isIgnoringCase(name, 3, "COM") || isIgnoringCase(name, 3, "LPT"));
}

}  // namespace vantor::pak
