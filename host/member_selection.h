// The members a user names on the command line, found forgivingly: an exact
// name first, else the one member that matches ignoring case; '*' and '?'
// select every match. A name that matches nothing is an error that suggests
// the closest members.
#pragma once

#include <string>
#include <vector>

#include "host/archive.h"

namespace vantor::host {

// Every member when names is empty. Each member at most once, in the order
// first named (a pattern's matches in archive order). Throws Failure for a
// name that selects nothing, or a name that matches several members only
// when case is ignored.
std::vector<ArchiveMember> selectMembers(const Archive& archive,
                                         const std::vector<std::string>& names);

}  // namespace vantor::host
