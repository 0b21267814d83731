// Why a plug-in call failed. The interface reports every failure as -1;
// toResult is the one place where a status becomes an interface result. The
// narrow codes are for reading the code and for the tests: native builds
// record each answered status in the platform library, where tests read it
// (frame/platform/test_hooks.h).
#pragma once

#include "frame/platform/test_hooks.h"
#include "vantor/plugin_api.h"

namespace vantor {

enum class Status : int {
    ok,
    badArgument,      // a null pointer or a value the call cannot take
    cannotOpen,       // the file cannot be opened or created
    cannotRead,       // the system reported an error while reading
    cannotWrite,      // fewer bytes written than asked
    shortInput,       // the file or memory ends inside a header or directory
    badGeometry,      // zero, negative or overflowing picture dimensions
    tooLarge,         // beyond a limit of the code
    truncatedStream,  // the compressed stream ends before the picture is complete
    outOfMemory,
    unsafeName,          // a member name that would leave the destination folder or name a device
    notOffered,          // a call the plug-in answers, but does not provide (GetPreview)
    undefinedInputKind,  // an input kind other than file (0) or memory (1)
};

inline int toResult(Status status) {
#if !defined(_WIN32)
    VantorRecordStatus(static_cast<int>(status));
#endif
    return status == Status::ok ? VANTOR_OK : VANTOR_FAILED;
}

}  // namespace vantor
