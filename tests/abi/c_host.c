/* A host written in plain C99 that knows the plug-ins only through the public
 * header: it loads each plug-in by path, resolves its five exports by name,
 * lists a sample archive, extracts its members and decodes every picture
 * among them with the picture filter that recognises it.
 *
 *   c_host PLUGIN_DIR ARCHIVE
 *
 * Exits 0 when every step worked, 1 with a line on stderr otherwise. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vantor/plugin_api.h"

/* Handle functions resolved from each plug-in's own library under their Windows names, not from a
   system library. */
typedef void* (*LocalLockFn)(HLOCAL block);
typedef int (*LocalUnlockFn)(HLOCAL block);
typedef size_t (*LocalSizeFn)(HLOCAL block);
typedef HLOCAL (*LocalFreeFn)(HLOCAL block);

/* Only the archive or the picture entry points are resolved, chosen by plug-in name. The others
   stay null from loadPlugin's memset. */
typedef struct Plugin {
    void* library;
    GetPluginInfoFn getPluginInfo;
    IsSupportedFn isSupported;
    GetPictureInfoFn getPictureInfo;
    GetPictureFn getPicture;
    GetPreviewFn getPreview;
    GetArchiveInfoFn getArchiveInfo;
    GetFileInfoFn getFileInfo;
    GetFileFn getFile;
    LocalLockFn lock;
    LocalUnlockFn unlock;
    LocalSizeFn size;
    LocalFreeFn release;
} Plugin;

/* Counts every failure; loadPlugin's result and main's exit status both test it. */
static int failures = 0;

static void fail(const char* what, const char* detail) {
    fprintf(stderr, "c_host: %s: %s\n", what, detail);
    ++failures;
}

/* Object and function pointers differ in C; POSIX lets dlsym's result be
 * copied into a function pointer. */
static void resolve(void* library, const char* name, void* functionPointer) {
    void* address = dlsym(library, name);
    if (address == NULL) fail("missing export", name);
    /* On a miss the pointer is still written, as null, and the miss is counted. */
    memcpy(functionPointer, &address, sizeof address);
}

static int loadPlugin(const char* folder, const char* name, Plugin* plugin) {
    char path[1024];
    /* snprintf truncates a path longer than the buffer instead of overrunning it. */
    snprintf(path, sizeof path, "%s/%s.so", folder, name);
    memset(plugin, 0, sizeof *plugin);
    plugin->library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (plugin->library == NULL) {
        fail(path, dlerror());
        return 0;
    }
    resolve(plugin->library, "GetPluginInfo", &plugin->getPluginInfo);
    resolve(plugin->library, "IsSupported", &plugin->isSupported);
    /* Only kavrel gets the archive entry points; every other name is treated as a picture filter. */
    if (strcmp(name, "kavrel") == 0) {
        resolve(plugin->library, "GetArchiveInfo", &plugin->getArchiveInfo);
        resolve(plugin->library, "GetFileInfo", &plugin->getFileInfo);
        resolve(plugin->library, "GetFile", &plugin->getFile);
    } else {
        resolve(plugin->library, "GetPictureInfo", &plugin->getPictureInfo);
        resolve(plugin->library, "GetPicture", &plugin->getPicture);
        resolve(plugin->library, "GetPreview", &plugin->getPreview);
    }
    resolve(plugin->library, "LocalLock", &plugin->lock);
    resolve(plugin->library, "LocalUnlock", &plugin->unlock);
    resolve(plugin->library, "LocalSize", &plugin->size);
    resolve(plugin->library, "LocalFree", &plugin->release);
    /* Answers false once any failure has been counted, an earlier plug-in's included, so main
       stops at the first plug-in with a missing export. */
    return failures == 0;
}

static void expectKind(const Plugin* plugin, const char* name, const char* kind) {
    char buf[64];
    /* Info number 0 is the four-character kind string, like kavrel's "00AM". */
    const int length = plugin->getPluginInfo(0, buf, (int)sizeof buf);
    if (length != 4 || strcmp(buf, kind) != 0) fail(name, "wrong plug-in kind");
}

/* A copy of a handed-out block; the block itself is released. */
static unsigned char* takeBlock(const Plugin* plugin, HLOCAL block, size_t* size) {
    const size_t bytes = plugin->size(block);
    /* One byte for an empty block, so a null copy can only mean malloc failed. */
    unsigned char* copy = malloc(bytes == 0 ? 1 : bytes);
    const void* data = plugin->lock(block);
    if (copy == NULL || data == NULL) {
        fail("block", "cannot be locked");
        free(copy);
        copy = NULL;
    } else {
        memcpy(copy, data, bytes);
    }
    /* Unlock and release run even when locking failed, so every handed-out block is released. */
    plugin->unlock(block);
    /* LocalFree answers null when it frees the block. */
    if (plugin->release(block) != NULL) fail("block", "cannot be released");
    *size = bytes;
    return copy;
}

static unsigned long le32(const unsigned char* p) {
    return (unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
           (unsigned long)p[3] << 24;
}

/* Recognises a member from a head buffer as a viewer does and decodes it
 * from memory. Answers the bit count decoded, 0 when no filter took it. */
static int decodeMember(const Plugin* filters, int filterCount, const char* name,
                        const unsigned char* bytes, size_t size) {
    unsigned char head[VANTOR_HEAD_BYTES];
    int i;
    memset(head, 0, sizeof head);
    /* A member shorter than the head buffer is zero-padded to VANTOR_HEAD_BYTES. */
    memcpy(head, bytes, size < sizeof head ? size : sizeof head);
    for (i = 0; i < filterCount; ++i) {
        const Plugin* filter = &filters[i];
        PictureInfoRecord record;
        HLOCAL info = NULL, pixels = NULL;
        unsigned char* dib;
        size_t dibSize = 0, pixelSize = 0;
        unsigned long width, height, bitCount;
        /* The first filter that recognises the head decodes the member; the head's address is
           passed as dw. */
        if (filter->isSupported(name, (uintptr_t)head) != VANTOR_SUPPORTED) continue;
        if (filter->getPictureInfo((const char*)bytes, (intptr_t)size, VANTOR_INPUT_MEMORY,
                                   &record) != VANTOR_OK) {
            fail(name, "GetPictureInfo failed");
            return 0;
        }
        if (filter->getPicture((const char*)bytes, (intptr_t)size, VANTOR_INPUT_MEMORY, &info,
                               &pixels, NULL, 0) != VANTOR_OK) {
            fail(name, "GetPicture failed");
            return 0;
        }
        if (filter->getPreview((const char*)bytes, (intptr_t)size, VANTOR_INPUT_MEMORY, &info,
                               &pixels, NULL, 0) != VANTOR_FAILED) {
            fail(name, "GetPreview offered a preview");
        }
        dib = takeBlock(filter, info, &dibSize);
        /* Only the pixel block's size is needed, so its copy is freed at once. */
        free(takeBlock(filter, pixels, &pixelSize));
        if (dib == NULL || dibSize < 40) {
            fail(name, "no info block");
            free(dib);
            return 0;
        }
        /* The info block starts with a BITMAPINFOHEADER, whose 40 bytes hold width at 4, height at
           8 and bit count at 14. */
        width = le32(dib + 4);
        height = le32(dib + 8);
        bitCount = (unsigned long)dib[14] | (unsigned long)dib[15] << 8;
        free(dib);
        if (width != (unsigned long)record.width || height != (unsigned long)record.height ||
            bitCount != (unsigned long)record.colorDepth ||
            pixelSize < (width * bitCount + 31) / 32 * 4 * height) {
            fail(name, "the picture does not match its summary");
            return 0;
        }
        /* The bit count becomes walkArchive's index into counts; 0 stands for a member no filter
           took. */
        return (int)bitCount;
    }
    return 0;
}

/* An input kind of neither file nor memory, with a buf that is both a valid
 * path and valid memory: every call refuses it and hands nothing out. */
static void expectUndefinedKindRefused(const Plugin* kavrel, const Plugin* filter,
                                       const char* archive, const FileInfoRecord* member) {
    /* Every bit of the input-kind field set, which is neither file nor memory. */
    const unsigned int kind = VANTOR_INPUT_KIND_MASK;
    /* A handle pointing at itself, so any write into first or second shows. */
    HLOCAL untouched = (HLOCAL)&untouched, first = untouched, second = untouched;
    PictureInfoRecord summary;
    FileInfoRecord found;
    memset(&summary, 0, sizeof summary);
    if (filter->getPictureInfo(archive, (intptr_t)strlen(archive), kind, &summary) !=
            VANTOR_FAILED ||
        filter->getPicture(archive, (intptr_t)strlen(archive), kind, &first, &second, NULL, 0) !=
            VANTOR_FAILED ||
        summary.width != 0 || first != untouched || second != untouched) {
        fail("a picture filter", "took an undefined input kind");
    }
    if (kavrel->getArchiveInfo(archive, 0, kind, &first) != VANTOR_FAILED || first != untouched) {
        fail("GetArchiveInfo", "took an undefined input kind");
    }
    if (kavrel->getFileInfo(archive, 0, member->fileName, kind, &found) != VANTOR_FAILED) {
        fail("GetFileInfo", "took an undefined input kind");
    }
    /* The output handle goes through dest, as in a memory extraction, so a refusal must leave
       first untouched. */
    if (kavrel->getFile(archive, (intptr_t)member->position, (char*)&first,
                        kind | VANTOR_OUTPUT_MEMORY, NULL, 0) != VANTOR_FAILED ||
        first != untouched) {
        fail("GetFile", "took an undefined input kind");
    }
}

/* Lists the archive, extracts every member to memory and decodes the
 * pictures among them. Answers the number of pictures decoded per bit
 * count through counts[4] and counts[8]. */
static void walkArchive(const Plugin* kavrel, const Plugin* filters, int filterCount,
                        const char* archive, int counts[9]) {
    HLOCAL listingHandle = NULL;
    unsigned char* listing;
    size_t listingSize = 0, at;
    FILE* file = fopen(archive, "rb");
    unsigned char head[VANTOR_HEAD_BYTES];
    size_t headBytes;

    if (file == NULL) {
        fail(archive, "cannot open");
        return;
    }
    memset(head, 0, sizeof head);
    /* The head is read from the start of the archive. */
    headBytes = fread(head, 1, sizeof head, file);
    fclose(file);
    /* IsSupported must come first: kavrel records the layout there and forgets any earlier
       archive's directory, and the later calls rely on both. */
    if (headBytes == 0 || kavrel->isSupported(archive, (uintptr_t)head) != VANTOR_SUPPORTED) {
        fail(archive, "kavrel does not recognise it");
        return;
    }
    if (kavrel->getArchiveInfo(archive, 0, VANTOR_INPUT_FILE, &listingHandle) != VANTOR_OK) {
        fail(archive, "GetArchiveInfo failed");
        return;
    }
    listing = takeBlock(kavrel, listingHandle, &listingSize);
    if (listing == NULL) return;
    /* The listing is an array of fixed-size records; a partial record at the end is ignored. */
    for (at = 0; at + VANTOR_FILE_INFO_RECORD_BYTES <= listingSize;
         at += VANTOR_FILE_INFO_RECORD_BYTES) {
        FileInfoRecord listed, found;
        HLOCAL memberHandle = NULL;
        unsigned char* member;
        size_t memberSize = 0;
        memcpy(&listed, listing + at, sizeof listed);
        /* A record whose method begins with zero ends the listing. */
        if (listed.method[0] == '\0') break;
        /* This lookup must come right before GetFile. kavrel's GetFile reads the member's size and
           name from the record the last lookup left, and a failed lookup leaves none. */
        if (kavrel->getFileInfo(archive, 0, listed.fileName, VANTOR_INPUT_FILE, &found) !=
                VANTOR_OK ||
            strcmp(found.fileName, listed.fileName) != 0) {
            fail(listed.fileName, "GetFileInfo did not find it");
            continue;
        }
        /* For a file input, len carries the member's offset in the archive. */
        if (kavrel->getFile(archive, (intptr_t)found.position, (char*)&memberHandle,
                            VANTOR_INPUT_FILE | VANTOR_OUTPUT_MEMORY, NULL, 0) != VANTOR_OK) {
            fail(listed.fileName, "GetFile failed");
            continue;
        }
        member = takeBlock(kavrel, memberHandle, &memberSize);
        if (member == NULL) continue;
        /* A file read cut short still comes out at the recorded size, so any difference here is a
           failure. */
        if (memberSize != found.size) fail(listed.fileName, "extracted at the wrong size");
        counts[decodeMember(filters, filterCount, listed.fileName, member, memberSize)]++;
        free(member);
        /* Runs once, after the first member, so a real name and position are at hand. Its refused
           GetFileInfo clears kavrel's remembered record; the next member's lookup sets it again. */
        if (at == 0) expectUndefinedKindRefused(kavrel, &filters[0], archive, &found);
    }
    free(listing);
}

int main(int argc, char** argv) {
    Plugin kavrel, filters[2];
    /* Indexed by bit count: 4 for LFG, 8 for LF2, 0 for members no filter decoded. */
    int counts[9] = {0};
    int i;
    if (argc != 3) {
        fprintf(stderr, "usage: c_host PLUGIN_DIR ARCHIVE\n");
        return 2;
    }
    /* Loading stops at the first plug-in that fails, and the rest are not tried. */
    if (!loadPlugin(argv[1], "kavrel", &kavrel) || !loadPlugin(argv[1], "ostrin", &filters[0]) ||
        !loadPlugin(argv[1], "umbrel", &filters[1])) {
        return 1;
    }
    expectKind(&kavrel, "kavrel", VANTOR_KIND_ARCHIVE_EXTRACTOR);
    expectKind(&filters[0], "ostrin", VANTOR_KIND_PICTURE_FILTER);
    expectKind(&filters[1], "umbrel", VANTOR_KIND_PICTURE_FILTER);

    walkArchive(&kavrel, filters, 2, argv[2], counts);
    /* Each sample archive must yield pictures of both formats. */
    if (counts[4] == 0) fail(argv[2], "no LFG picture decoded");
    if (counts[8] == 0) fail(argv[2], "no LF2 picture decoded");
    printf("c_host: %d LFG and %d LF2 pictures decoded, %d other members\n", counts[4], counts[8],
           counts[0]);

    dlclose(kavrel.library);
    for (i = 0; i < 2; ++i) dlclose(filters[i].library);
    return failures == 0 ? 0 : 1;
}
