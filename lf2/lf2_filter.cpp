// The LF2 picture filter, umbrel: what makes the frame's picture filter
// exports (frame/picture_filter_exports.cpp) read LF2, and with which decoder.
#include "frame/picture_filter.h"
#include "frame/picture_source.h"
#include "lf2/lf2_decoder.h"
#include "vantor/version.h"

namespace vantor {

namespace {

// Reports the width and height GetPicture decodes, so that a host sizing its
// buffers from the summary gets the picture it was promised. With file input
// the header is always at the start of the file.
Status summariseLf2(const char* buf, intptr_t len, InputKind kind, PictureSummary& summary) {
    uint8_t bytes[lf2::kSummaryBytes];
    Status status = readSummaryBytes(buf, len, kind, 0, bytes, sizeof bytes);
    if (status != Status::ok) return status;
    const lf2::Header header = lf2::parseHeader(bytes);
    if (status = lf2::checkGeometry(header); status != Status::ok) return status;
    summary =
        PictureSummary{static_cast<int32_t>(header.left), static_cast<int32_t>(header.top),
                       static_cast<int32_t>(header.width), static_cast<int32_t>(header.height), 8};
    return Status::ok;
}

Status decodeLf2(const uint8_t* file, size_t size, MovableBlock& info, MovableBlock& pixels) {
    return lf2::decodePicture(file, size, kBuiltDecoderPath, info, pixels);
}

}  // namespace

const PictureFilter kPictureFilter = {
    {{"00IN", "LF2 to DIB filter ver" VANTOR_PLUGIN_VERSION " [Vantor]", "*.lf2", "LF2"}},
    lf2::isLf2Head,
    summariseLf2,
    decodeLf2,
};

}  // namespace vantor
