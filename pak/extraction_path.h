// Where GetFile writes a member: the host's folder joined with the member's
// name, which must pass the safe-name rule and be no device's name
// (pak/safe_member_name.h).
#pragma once

#include "frame/status.h"
#include "pak/safe_member_name.h"

namespace vantor::pak {

// The longest path, with its terminator, that an extraction writes to.
constexpr size_t kPathBytes = VANTOR_NAME_BYTES;

// path = folder followed directly by name: the host's folder already ends
// with its separator. unsafeName for a name that could leave the folder or
// names a device, tooLarge for a joined path of kPathBytes characters or
// more.
Status joinExtractionPath(const char* folder, const char* name, size_t nameBytes,
                          char (&path)[kPathBytes]);

}  // namespace vantor::pak
