// The input kind of a call's flag (flag & 7): where the bytes a call reads
// come from. Only a file named by path and bytes in memory are defined; hosts
// that pass anything else get -1 from every call, before buf is looked at,
// since the plug-ins cannot know whether such a buf is a path, an address or
// neither.
#pragma once

#include "vantor/plugin_api.h"

namespace vantor {

enum class InputKind {
    file,       // buf is a zero-terminated path
    memory,     // buf is the address of len bytes
    undefined,  // kinds 2 to 7
};

constexpr InputKind inputKindOf(unsigned flag) {
    switch (flag & VANTOR_INPUT_KIND_MASK) {
        case VANTOR_INPUT_FILE:
            return InputKind::file;
        case VANTOR_INPUT_MEMORY:
            return InputKind::memory;
        default:
            return InputKind::undefined;
    }
}

}  // namespace vantor
