/*
 * Recognises an LFG or LF2 file by its first bytes and decodes a whole one in memory with that
 * format's fast decoder. The size and RGBQUAD palette are read back from the resulting DIB info
 * block, and its bottom-up packed rows are unpacked to one index per pixel, top row first.
 */
#include "desktop/qt/stub/decoded_picture.h"

#include "frame/dib_layout.h"
#include "lf2/lf2_decoder.h"
#include "lfg/lfg_decoder.h"

namespace vantor::desktop {

PictureFormat recognisePicture(std::span<const uint8_t> head) {
    const Head h{head.data(), head.size()};
    if (lfg::isLfgHead(h)) return PictureFormat::lfg;
    if (lf2::isLf2Head(h)) return PictureFormat::lf2;
    return PictureFormat::none;
}

bool decodePicture(std::span<const uint8_t> file, DecodedPicture& picture, std::string& reason) {
    const PictureFormat format = recognisePicture(file);
    if (format == PictureFormat::none) {
        reason = "not an LFG or LF2 picture";
        return false;
    }
    MovableBlock info, pixels;
    const Status status =
        format == PictureFormat::lfg
            ? lfg::decodePicture(file.data(), file.size(), DecoderPath::fast, info, pixels)
            : lf2::decodePicture(file.data(), file.size(), DecoderPath::fast, info, pixels);
    if (status != Status::ok) {
        reason = "damaged or truncated picture";
        return false;
    }
    const auto header = loadLayout<BitmapInfoHeader>(info.bytes());
    const unsigned depth = header.biBitCount.get();
    picture.width = header.biWidth.get();
    picture.height = header.biHeight.get();
    // A zero count means every colour the depth allows: 16 at 4 bits, 256 at 8.
    const size_t colours =
        header.biClrUsed.get() == 0 ? size_t{1} << depth : header.biClrUsed.get();
    picture.palette.clear();
    for (size_t i = 0; i < colours; ++i) {
        const auto quad = loadLayout<RgbQuad>(info.bytes() + header.biSize.get() + 4 * i);
        picture.palette.push_back({quad.red, quad.green, quad.blue});
    }
    // Rows are padded to whole 32-bit words: 10 pixels at 4 bits take 40 bits, so (40 + 31) / 32 ×
    // 4 = 8 bytes.
    const size_t stride = (size_t{picture.width} * depth + 31) / 32 * 4;
    picture.indices.clear();
    for (uint32_t y = 0; y < picture.height; ++y) {
        // Stored rows run bottom-up, so output row 0 reads the last stored row.
        const uint8_t* row = pixels.bytes() + (picture.height - 1 - y) * stride;
        for (uint32_t x = 0; x < picture.width; ++x) {
            // Pixels are packed from the high bits down: at depth 4, x = 0 shifts right by 4 for
            // the high nibble, and x = 1 shifts by 0 for the low one.
            const size_t bit = size_t{x} * depth;
            picture.indices.push_back(
                static_cast<uint8_t>(row[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1)));
        }
    }
    return true;
}

}  // namespace vantor::desktop
