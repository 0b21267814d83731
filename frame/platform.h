// The platform operations a plug-in may use: movable memory blocks, the
// simple file calls, a file's size and last-write time, and the string
// comparison of the Windows kernel.
//
// On Windows they are KERNEL32's own. Elsewhere the platform library
// (platform/posix_kernel.cpp) supplies them with the same behaviour under the
// same C names, so that a host resolves LocalLock, LocalSize and LocalFree
// through a plug-in's handle just as it would on Windows.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vantor/plugin_api.h"

#if defined(_WIN32)

#include <windows.h>

#else

#define VANTOR_PLATFORM_API __attribute__((visibility("default")))

extern "C" {

typedef int HFILE;
typedef unsigned int UINT;
typedef int BOOL;
typedef long LONG;
typedef uint32_t DWORD;

enum : UINT {
    LMEM_FIXED = 0x0000,
    LMEM_MOVEABLE = 0x0002,
    LMEM_ZEROINIT = 0x0040,
    LHND = LMEM_MOVEABLE | LMEM_ZEROINIT,
};
#define HFILE_ERROR ((HFILE)-1)
enum : int { OF_READ = 0, OF_WRITE = 1, OF_READWRITE = 2 };

VANTOR_PLATFORM_API HLOCAL LocalAlloc(UINT flags, size_t bytes);
VANTOR_PLATFORM_API void* LocalLock(HLOCAL block);
VANTOR_PLATFORM_API BOOL LocalUnlock(HLOCAL block);
VANTOR_PLATFORM_API HLOCAL LocalFree(HLOCAL block);
VANTOR_PLATFORM_API size_t LocalSize(HLOCAL block);

VANTOR_PLATFORM_API HFILE _lopen(const char* path, int mode);
VANTOR_PLATFORM_API HFILE _lcreat(const char* path, int attributes);
VANTOR_PLATFORM_API UINT _lread(HFILE file, void* buffer, UINT count);
VANTOR_PLATFORM_API UINT _lwrite(HFILE file, const char* buffer, UINT count);
VANTOR_PLATFORM_API LONG _llseek(HFILE file, LONG offset, int origin);
VANTOR_PLATFORM_API HFILE _lclose(HFILE file);
VANTOR_PLATFORM_API BOOL DeleteFileA(const char* path);

// 100-nanosecond ticks since 1601-01-01 UTC, in two halves.
typedef struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard } GET_FILEEX_INFO_LEVELS;

enum : DWORD { FILE_ATTRIBUTE_DIRECTORY = 0x10, FILE_ATTRIBUTE_NORMAL = 0x80 };

typedef struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA;

// level must be GetFileExInfoStandard; info receives a
// WIN32_FILE_ATTRIBUTE_DATA. Follows symbolic links, as opening the path does.
VANTOR_PLATFORM_API BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level,
                                              void* info);

VANTOR_PLATFORM_API int lstrcmpA(const char* a, const char* b);

}  // extern "C"

#endif
