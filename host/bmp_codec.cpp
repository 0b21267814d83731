/*
 * Writes a Picture as a .bmp file by putting a file header before the picture's own info header,
 * palette and rows. It reads such a file back by checking the signature and pixel offset, then
 * passing the header-and-palette bytes and the rows to pictureFromDib.
 */
#include "host/bmp_codec.h"

#include <algorithm>

#include "authoring/append_layout.h"
#include "frame/dib_layout.h"
#include "host/failure.h"

namespace vantor::host {

using authoring::appendLayout;

std::vector<uint8_t> encodeBmp(const Picture& picture) {
    // The palette holds as many entries as the info header says it does.
    const uint32_t colorsUsed = picture.infoHeader.biClrUsed.get();
    // A zero count means the full palette for the bit depth: a 4-bit picture with biClrUsed 0 gets
    // 16 entries.
    const size_t colors = colorsUsed == 0 ? size_t{1} << picture.bitCount : colorsUsed;
    // Rows start after both headers and the palette, which takes four bytes per entry, 1024 for
    // 256 colours.
    const size_t rowsAt =
        sizeof(BitmapFileHeader) + sizeof(BitmapInfoHeader) + sizeof(RgbQuad) * colors;

    BitmapFileHeader fileHeader{};
    std::ranges::copy(kBitmapFileType, fileHeader.bfType);
    fileHeader.bfSize.set(static_cast<uint32_t>(rowsAt + picture.rows.size()));
    fileHeader.bfOffBits.set(static_cast<uint32_t>(rowsAt));

    std::vector<uint8_t> file;
    file.reserve(rowsAt + picture.rows.size());
    appendLayout(file, fileHeader);
    appendLayout(file, picture.infoHeader);
    for (size_t i = 0; i < colors; ++i) {
        // A palette shorter than the count is padded with black. Each entry is written blue,
        // green, red, then a zero byte, reversing the Rgb order.
        const Rgb c = i < picture.palette.size() ? picture.palette[i] : Rgb{0, 0, 0};
        appendLayout(file, RgbQuad{c[2], c[1], c[0], 0});
    }
    file.insert(file.end(), picture.rows.begin(), picture.rows.end());
    return file;
}

bool hasBmpSignature(std::span<const uint8_t> head) {
    return head.size() >= sizeof(BitmapFileHeader) &&
           std::equal(std::begin(kBitmapFileType), std::end(kBitmapFileType), head.begin());
}

Picture decodeBmp(std::span<const uint8_t> file, const std::string& name) {
    if (!hasBmpSignature(file)) throw Failure(name, "not a BMP file");
    const auto header = loadLayout<BitmapFileHeader>(file.data());
    const size_t rowsAt = header.bfOffBits.get();
    // The offset must lie past the file header and within the file; the bytes between are the info
    // header and palette handed to pictureFromDib.
    if (rowsAt < sizeof(BitmapFileHeader) || rowsAt > file.size()) {
        throw Failure(name, "not a BMP file this host reads (its pixels lie outside the file)");
    }
    return pictureFromDib(file.subspan(sizeof(BitmapFileHeader), rowsAt - sizeof(BitmapFileHeader)),
                          file.subspan(rowsAt), {"the BMP file", "has"}, name);
}

}  // namespace vantor::host
