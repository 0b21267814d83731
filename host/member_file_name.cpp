#include "host/member_file_name.h"

#include <cstdio>

namespace vantor::host {

std::string escapedMemberName(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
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

std::string printableMemberName(const std::string& name) { return escapedMemberName(name); }

std::string tableMemberName(const std::string& name) {
    const std::string shown = printableMemberName(name);
    const bool quote = !shown.empty() && (shown.front() == ' ' || shown.back() == ' ' ||
                                          shown.find('"') != std::string::npos);
    return quote ? '"' + shown + '"' : shown;
}

}  // namespace vantor::host
