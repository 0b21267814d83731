// Archive member names come from untrusted files: before one is printed its
// bytes must be harmless to a terminal, and before one becomes a file name it
// must pass the archive plug-in's own rule (pak/safe_member_name.h).
// Names are Shift-JIS bytes: what decodes is shown decoded.
#pragma once

#include <cstddef>
#include <string>

namespace vantor::host {

// The name byte for byte: control bytes and bytes of 0x7F and above written
// as \xNN.
std::string escapedMemberName(const std::string& name);

// The name as it can be shown on a terminal: Shift-JIS characters of bytes
// of 0x80 and above decoded to UTF-8, any other control byte or byte of 0x7F
// and above written as \xNN.
std::string printableMemberName(const std::string& name);

// The printable name for a table: in double quotes when it starts or ends
// with a space or holds a quote, so that "A.BM " and "A.BM" never look alike.
std::string tableMemberName(const std::string& name);

// tableMemberName padded with spaces to `columns` terminal columns: a
// two-byte Shift-JIS character takes two, a half-width one one, as many as
// its bytes.
std::string paddedTableMemberName(const std::string& name, size_t columns);

// The name's fields of a JSON object: "name", decoded as printableMemberName
// decodes it, with bytes outside printable ASCII that do not decode as
// \u00XX; and, for a name with bytes of 0x80 or above, whose "name" then
// need not be its bytes, "bytes": its bytes as lower-case hex digits.
std::string jsonMemberNameFields(const std::string& name);

// Why no file may be written under the member's name, as the archive plug-in
// refuses it ("unsafe member name", "reserved device name on Windows"), or
// null when one may. A picture's PNG keeps the member's stem, so the same
// rule covers it (CON.LFG would become CON.png).
const char* whyNoFileUnderName(const std::string& name);

}  // namespace vantor::host
