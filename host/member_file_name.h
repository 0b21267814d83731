// Archive member names come from untrusted files: before one is printed its
// bytes must be harmless to a terminal. (Before one becomes a file name, it
// must pass the archive plug-in's own rule, pak/safe_member_name.h.)
#pragma once

#include <string>

namespace vantor::host {

// The name byte for byte: control bytes and bytes of 0x7F and above written
// as \xNN.
std::string escapedMemberName(const std::string& name);

// The name as it can be shown on a terminal: control bytes and bytes of 0x7F
// and above written as \xNN.
std::string printableMemberName(const std::string& name);

// The printable name for a table: in double quotes when it starts or ends
// with a space or holds a quote, so that "A.BM " and "A.BM" never look alike.
std::string tableMemberName(const std::string& name);

}  // namespace vantor::host
