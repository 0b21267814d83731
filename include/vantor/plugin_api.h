/* The plug-in interface: the functions a plug-in exports, the records it
 * shares with its host, and their codes and limits. Plug-ins and hosts both
 * include this file; it is plain C99 and C++.
 *
 * A host loads a plug-in as a shared library and finds its five exports by
 * name. On 32-bit Windows every export uses the API calling convention (the
 * callee removes the arguments) and every integer, address and handle is 32
 * bits wide. The blocks a plug-in hands out are movable memory blocks: the
 * host locks them with LocalLock, reads their size with LocalSize and
 * releases them with LocalFree (KERNEL32's on Windows; elsewhere the same
 * names, found through the plug-in's own library handle). */
#ifndef VANTOR_PLUGIN_API_H
#define VANTOR_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#define VANTOR_API __stdcall
#define VANTOR_EXPORT
#else
#define VANTOR_API
#define VANTOR_EXPORT __attribute__((visibility("default")))
/* An opaque movable memory block. */
typedef void* HLOCAL;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of every export but GetPluginInfo, which answers a character
 * count. IsSupported answers VANTOR_SUPPORTED or VANTOR_NOT_SUPPORTED. */
#define VANTOR_OK 0
#define VANTOR_FAILED (-1)
#define VANTOR_SUPPORTED (-1)
#define VANTOR_NOT_SUPPORTED 0

/* Bits of a call's flag argument. The input kind, flag & 7, is 0 (buf is a
 * zero-terminated path and len an offset into that file) or 1 (buf is the
 * address of len bytes in memory); no other kind is defined, and every call
 * given one answers VANTOR_FAILED without looking at buf. GetFile's
 * output kind, (flag >> 8) & 7, is 0 for a file written into the folder that
 * dest names, anything else for a block whose handle is stored at dest. */
#define VANTOR_INPUT_KIND_MASK 7u
#define VANTOR_INPUT_FILE 0u
#define VANTOR_INPUT_MEMORY 1u
#define VANTOR_OUTPUT_KIND_SHIFT 8u
#define VANTOR_OUTPUT_MEMORY (1u << VANTOR_OUTPUT_KIND_SHIFT)

/* IsSupported's dw: a value below VANTOR_FIRST_HEAD_ADDRESS is a file open
 * for reading (a POSIX descriptor, a Windows file handle); anything else is
 * the address of a head buffer of VANTOR_HEAD_BYTES bytes holding the file's
 * first bytes, zero past the file's end. A host must pass all 2048: the
 * archive plug-in's test of the plain layout reads up to 2020 of them. */
#define VANTOR_HEAD_BYTES 2048
#define VANTOR_FIRST_HEAD_ADDRESS 0x10000u

/* GetPluginInfo's strings: 0 the kind, 1 a description, 2 the file pattern,
 * 3 the format name. */
#define VANTOR_KIND_PICTURE_FILTER "00IN"
#define VANTOR_KIND_ARCHIVE_EXTRACTOR "00AM"
#define VANTOR_INFO_STRINGS 4

/* The picture summary GetPictureInfo fills in the host's memory. */
#define VANTOR_PICTURE_INFO_RECORD_BYTES 28
typedef struct PictureInfoRecord {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    uint16_t xDensity;  /* always 1 */
    uint16_t yDensity;  /* always 1 */
    int16_t colorDepth; /* bits per pixel: 4 or 8 */
    uint8_t gap[2];
    uint32_t textInfo; /* a handle, always 0: no text information block */
} PictureInfoRecord;

/* One archive member as the archive plug-in lists it. A listing block holds
 * these in directory order, ended by a record whose first byte is zero. */
#define VANTOR_FILE_INFO_RECORD_BYTES 428
#define VANTOR_NAME_BYTES 200
typedef struct FileInfoRecord {
    char method[8];
    uint32_t position; /* of the member's first byte in the archive file */
    uint32_t storedSize;
    uint32_t size;
    uint32_t timeStamp;
    char folder[VANTOR_NAME_BYTES];
    char fileName[VANTOR_NAME_BYTES]; /* zero-terminated */
    uint32_t checksum;
} FileInfoRecord;

/* Accepted by GetPicture, GetPreview and GetFile; no plug-in calls it. */
typedef int(VANTOR_API* ProgressCallback)(int done, int total, intptr_t userValue);

/* Every picture filter exports GetPluginInfo, IsSupported, GetPictureInfo,
 * GetPicture and GetPreview; every archive extractor GetPluginInfo,
 * IsSupported, GetArchiveInfo, GetFileInfo and GetFile. */
VANTOR_EXPORT int VANTOR_API GetPluginInfo(int infoNo, char* buf, int bufLen);
VANTOR_EXPORT int VANTOR_API IsSupported(const char* fileName, uintptr_t dw);
VANTOR_EXPORT int VANTOR_API GetPictureInfo(const char* buf, intptr_t len, unsigned int flag,
                                            PictureInfoRecord* record);
VANTOR_EXPORT int VANTOR_API GetPicture(const char* buf, intptr_t len, unsigned int flag,
                                        HLOCAL* infoHandleOut, HLOCAL* pixelHandleOut,
                                        ProgressCallback progress, intptr_t userValue);
VANTOR_EXPORT int VANTOR_API GetPreview(const char* buf, intptr_t len, unsigned int flag,
                                        HLOCAL* infoHandleOut, HLOCAL* pixelHandleOut,
                                        ProgressCallback progress, intptr_t userValue);
VANTOR_EXPORT int VANTOR_API GetArchiveInfo(const char* buf, intptr_t len, unsigned int flag,
                                            HLOCAL* listingHandleOut);
VANTOR_EXPORT int VANTOR_API GetFileInfo(const char* buf, intptr_t len, const char* name,
                                         unsigned int flag, FileInfoRecord* record);
VANTOR_EXPORT int VANTOR_API GetFile(const char* src, intptr_t len, char* dest, unsigned int flag,
                                     ProgressCallback progress, intptr_t userValue);

/* The same functions as pointer types, for hosts that look them up by name. */
typedef int(VANTOR_API* GetPluginInfoFn)(int infoNo, char* buf, int bufLen);
typedef int(VANTOR_API* IsSupportedFn)(const char* fileName, uintptr_t dw);
typedef int(VANTOR_API* GetPictureInfoFn)(const char* buf, intptr_t len, unsigned int flag,
                                          PictureInfoRecord* record);
typedef int(VANTOR_API* GetPictureFn)(const char* buf, intptr_t len, unsigned int flag,
                                      HLOCAL* infoHandleOut, HLOCAL* pixelHandleOut,
                                      ProgressCallback progress, intptr_t userValue);
typedef GetPictureFn GetPreviewFn;
typedef int(VANTOR_API* GetArchiveInfoFn)(const char* buf, intptr_t len, unsigned int flag,
                                          HLOCAL* listingHandleOut);
typedef int(VANTOR_API* GetFileInfoFn)(const char* buf, intptr_t len, const char* name,
                                       unsigned int flag, FileInfoRecord* record);
typedef int(VANTOR_API* GetFileFn)(const char* src, intptr_t len, char* dest, unsigned int flag,
                                   ProgressCallback progress, intptr_t userValue);

#ifdef __cplusplus
} /* extern "C" */

#include <type_traits>

static_assert(sizeof(PictureInfoRecord) == VANTOR_PICTURE_INFO_RECORD_BYTES);
static_assert(offsetof(PictureInfoRecord, xDensity) == 16);
static_assert(offsetof(PictureInfoRecord, colorDepth) == 20);
static_assert(offsetof(PictureInfoRecord, textInfo) == 24);

static_assert(sizeof(FileInfoRecord) == VANTOR_FILE_INFO_RECORD_BYTES);
static_assert(offsetof(FileInfoRecord, position) == 8);
static_assert(offsetof(FileInfoRecord, timeStamp) == 20);
static_assert(offsetof(FileInfoRecord, folder) == 24);
static_assert(offsetof(FileInfoRecord, fileName) == 224);
static_assert(offsetof(FileInfoRecord, checksum) == 424);

static_assert(std::is_same_v<GetPluginInfoFn, decltype(&GetPluginInfo)>);
static_assert(std::is_same_v<IsSupportedFn, decltype(&IsSupported)>);
static_assert(std::is_same_v<GetPictureInfoFn, decltype(&GetPictureInfo)>);
static_assert(std::is_same_v<GetPictureFn, decltype(&GetPicture)>);
static_assert(std::is_same_v<GetPreviewFn, decltype(&GetPreview)>);
static_assert(std::is_same_v<GetArchiveInfoFn, decltype(&GetArchiveInfo)>);
static_assert(std::is_same_v<GetFileInfoFn, decltype(&GetFileInfo)>);
static_assert(std::is_same_v<GetFileFn, decltype(&GetFile)>);
#endif

#endif /* VANTOR_PLUGIN_API_H */
