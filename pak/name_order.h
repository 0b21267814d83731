// The listed names put in order, so that the member a lookup wants is found
// in log time rather than by a pass over the whole directory.
//
// A lookup answers the FIRST member whose listed name lstrcmpA calls equal to
// the request. On POSIX lstrcmpA is strcmp; on Windows it compares by the
// user's locale and may call two different byte strings equal, so an index
// of exact bytes (a hash) could pass over an earlier member that the locale
// matches. The order here is lstrcmpA's own, members of equal names by their
// place in the directory: the first member at or after the request in that
// order is then the first in the directory among all that lstrcmpA calls
// equal to it, whatever the locale, since lstrcmpA orders strings
// consistently (it is a sort order, as every sort with it relies on).
#pragma once

#include <stdint.h>

#include "pak/listed_member.h"

namespace vantor::pak {

// order receives 0 to count - 1 sorted by the members' names under lstrcmpA,
// equal names by index. A heap sort: no working memory, n log n comparisons.
void sortByName(const ListedMember* members, uint32_t count, uint16_t* order);

// The index of the first member whose name lstrcmpA calls equal to wanted,
// or count when none is; order as sortByName left it.
uint32_t firstNamed(const ListedMember* members, const uint16_t* order, uint32_t count,
                    const char* wanted);

}  // namespace vantor::pak
