// Which file becomes which member, for pack: the member names files give, and
// the files matched to an original archive's members (pack --like).
#pragma once

#include <string>
#include <vector>

#include "authoring/pak_writer.h"

namespace vantor::host {

// The member name of a file: its file name, upper-cased for the scrambled
// layout, whose listing shows letters in upper case. A name with bytes of
// 0x80 or above is kept as it is, since upper-casing could change the second
// byte of a two-byte character; throws Failure when the scrambled listing
// would show such a name differently from its bytes.
std::string packedMemberName(const std::string& file, authoring::PakLayout layout);

// The files pack reads: those given, or the regular files in the one folder
// given, by name.
std::vector<std::string> packInputFiles(const std::vector<std::string>& arguments);

// The file for each member, in member order: the one of exactly that name,
// else the one that matches it ignoring ASCII case. Throws Failure for a
// member no file matches, one that two files match ignoring case, and a file
// no member matches; `original` names the archive in messages.
std::vector<std::string> matchFilesToMembers(const std::vector<std::string>& memberNames,
                                             const std::vector<std::string>& files,
                                             const std::string& original);

}  // namespace vantor::host
