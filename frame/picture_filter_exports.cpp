// The exports of a picture filter plug-in, the same for every format: thin
// shims around the format's kPictureFilter. Compiled into each picture filter.
// Every call that takes a flag refuses an undefined input kind first, before
// it looks at buf.
#include "frame/input_kind.h"
#include "frame/picture_filter.h"
#include "frame/picture_handover.h"
#include "frame/picture_source.h"

using namespace vantor;

namespace {

Status pictureInfo(const char* buf, intptr_t len, unsigned flag, PictureInfoRecord* record) {
    const InputKind kind = inputKindOf(flag);
    if (kind == InputKind::undefined) return Status::undefinedInputKind;
    if (record == nullptr) return Status::badArgument;
    PictureSummary summary{};
    if (Status status = kPictureFilter.summarise(buf, len, kind, summary); status != Status::ok) {
        return status;
    }
    *record = PictureInfoRecord{};
    record->left = summary.left;
    record->top = summary.top;
    record->width = summary.width;
    record->height = summary.height;
    record->xDensity = 1;
    record->yDensity = 1;
    record->colorDepth = summary.colorDepth;
    return Status::ok;
}

// Both handles are stored only on success; on failure every block obtained on
// the way is released.
Status picture(const char* buf, intptr_t len, unsigned flag, HLOCAL* infoHandleOut,
               HLOCAL* pixelHandleOut) {
    const InputKind kind = inputKindOf(flag);
    if (kind == InputKind::undefined) return Status::undefinedInputKind;
    if (infoHandleOut == nullptr || pixelHandleOut == nullptr) return Status::badArgument;
    MovableBlock sourceBlock, info, pixels;
    ByteSpan source;
    Status status = obtainPictureSource(buf, len, kind, sourceBlock, source);
    if (status != Status::ok) return status;
    status = kPictureFilter.decode(source.bytes, source.size, info, pixels);
    if (status != Status::ok) return status;
    handOverPicture(info, pixels, infoHandleOut, pixelHandleOut);
    return Status::ok;
}

}  // namespace

extern "C" {

int VANTOR_API GetPluginInfo(int infoNo, char* buf, int bufLen) {
    return copyPluginInfo(kPictureFilter.strings, infoNo, buf, bufLen);
}

int VANTOR_API IsSupported(const char* /*fileName*/, uintptr_t dw) {
    uint8_t buffer[kHeadBytes];
    const Head head = obtainHead(dw, HeadStart::fileStart, buffer);
    return kPictureFilter.recognise(head) ? VANTOR_SUPPORTED : VANTOR_NOT_SUPPORTED;
}

int VANTOR_API GetPictureInfo(const char* buf, intptr_t len, unsigned int flag,
                              PictureInfoRecord* record) {
    return toResult(pictureInfo(buf, len, flag, record));
}

int VANTOR_API GetPicture(const char* buf, intptr_t len, unsigned int flag, HLOCAL* infoHandleOut,
                          HLOCAL* pixelHandleOut, ProgressCallback /*progress*/,
                          intptr_t /*userValue*/) {
    return toResult(picture(buf, len, flag, infoHandleOut, pixelHandleOut));
}

// No preview is offered; an undefined input kind is refused as by the other calls.
int VANTOR_API GetPreview(const char*, intptr_t, unsigned int flag, HLOCAL*, HLOCAL*,
                          ProgressCallback, intptr_t) {
    if (inputKindOf(flag) == InputKind::undefined) return toResult(Status::undefinedInputKind);
    return toResult(Status::notOffered);
}

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
#endif

}  // extern "C"
