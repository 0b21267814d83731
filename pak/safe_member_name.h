// The one rule for member names that become file names: the archive plug-in
// applies it before it writes a member into the host's folder, and hosts
// apply it before they name a file after a member. Names come from the
// archive, so they are never trusted to stay inside the folder.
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

}  // namespace vantor::pak
