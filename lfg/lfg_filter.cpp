// The LFG picture filter, ostrin: what makes the frame's picture filter
// exports (frame/picture_filter_exports.cpp) read LFG, and with which decoder.
#include "frame/input_file.h"
#include "frame/picture_filter.h"
#include "frame/picture_source.h"
#include "lfg/lfg_decoder.h"
#include "vantor/version.h"

namespace vantor {

namespace {

// With file input, len is the offset of the header within the file.
Status summariseLfg(const char* buf, intptr_t len, InputKind kind, PictureSummary& summary) {
    const bool fromFile = kind == InputKind::file;
    if (fromFile && (len < 0 || static_cast<uintptr_t>(len) > kMaxFileOffset)) {
        return Status::badArgument;
    }
    uint8_t bytes[lfg::kSummaryBytes];
    Status status = readSummaryBytes(buf, len, kind, fromFile ? static_cast<uint32_t>(len) : 0,
                                     bytes, sizeof bytes);
    if (status != Status::ok) return status;
    const lfg::Header header = lfg::parseHeader(bytes, sizeof bytes);
    if (status = lfg::checkGeometry(header); status != Status::ok) return status;
    summary = PictureSummary{header.left, header.top, header.width, header.height, 4};
    return Status::ok;
}

Status decodeLfg(const uint8_t* file, size_t size, MovableBlock& info, MovableBlock& pixels) {
    return lfg::decodePicture(file, size, kBuiltDecoderPath, info, pixels);
}

}  // namespace

const PictureFilter kPictureFilter = {
    {{"00IN", "LFG to DIB filter ver" VANTOR_PLUGIN_VERSION " [Vantor]", "*.LFG", "LFG"}},
    lfg::isLfgHead,
    summariseLfg,
    decodeLfg,
};

}  // namespace vantor
