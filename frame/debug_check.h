// Conditions the code holds by construction, stated in code. A debug build
// stops at once where one fails; a release build drops them. Plug-in code has
// no C runtime on Windows, hence a trap instruction rather than <cassert>.
#pragma once

#if defined(NDEBUG)
#define VANTOR_DEBUG_CHECK(condition) static_cast<void>(sizeof(condition))
#else
#define VANTOR_DEBUG_CHECK(condition) ((condition) ? static_cast<void>(0) : __builtin_trap())
#endif
