/*
 * Turns the DIB blocks a picture plug-in hands back into a Picture, and reads a picture's position
 * and size. decode asks the plug-in for its header record and then for the info and pixel blocks,
 * holds them in HandedBlock, and passes them to pictureFromDib. That function checks the header,
 * the palette and the pixel size against the blocks before copying anything. pixelIndices then
 * unpacks the stored rows, bottom row first, into one palette index per pixel, top row first.
 */
#include "host/picture.h"

#include <cstring>

#include "frame/dib_layout.h"
#include "host/failure.h"
#include "host/handed_block.h"
#include "host/windows_path.h"

namespace vantor::host {

namespace {

// A filter leaves the bits after each row's last pixel undefined: they are
// cleared, so that what the host writes never depends on stale memory.
void clearRowPad(Picture& picture) {
    const size_t usedBits = size_t{picture.width} * picture.bitCount;
    const size_t fullBytes = usedBits / 8;
    const unsigned spareBits = 8 - usedBits % 8;  // 8: the last byte is all pad
    for (uint32_t r = 0; r < picture.height; ++r) {
        uint8_t* row = picture.rows.data() + r * picture.stride();
        size_t padFrom = fullBytes;
        // Pixels fill a byte from its high bits, so the mask keeps the top bits: at width 3 and 4
        // bits, 12 bits are used, so fullBytes is 1 and spareBits is 4; row[1] keeps its 0xF0
        // half, and the bytes from 2 up to the stride are zeroed.
        if (spareBits != 8) row[padFrom++] &= static_cast<uint8_t>(0xFF << spareBits);
        std::memset(row + padFrom, 0, picture.stride() - padFrom);
    }
}

// The info block's header, whose length says where the palette starts:
// behind the header and within the block.
BitmapInfoHeader infoHeaderOf(std::span<const uint8_t> info, const DibSource& source,
                              const std::string& name) {
    if (info.size() >= sizeof(BitmapInfoHeader)) {
        const auto header = loadLayout<BitmapInfoHeader>(info.data());
        const uint32_t paletteAt = header.biSize.get();
        // A header longer than BitmapInfoHeader is accepted; only biSize is used, to find the
        // palette.
        if (paletteAt >= sizeof(BitmapInfoHeader) && paletteAt <= info.size()) return header;
    }
    throw Failure(name, source.owner + " " + source.gave + " a malformed info block");
}

}  // namespace

// Refuses blocks that do not hold what their header says: another plug-in's
// mistakes must not become ours.
Picture pictureFromDib(std::span<const uint8_t> info, std::span<const uint8_t> pixels,
                       const DibSource& source, const std::string& name) {
    const BitmapInfoHeader header = infoHeaderOf(info, source, name);
    const size_t paletteAt = header.biSize.get();
    // Width and height are read as signed, so a negative height, which marks a top-down DIB, is
    // refused along with zero instead of becoming a huge count.
    const auto width = static_cast<int32_t>(header.biWidth.get());
    const auto height = static_cast<int32_t>(header.biHeight.get());
    const unsigned bitCount = header.biBitCount.get();
    const uint32_t colorsUsed = header.biClrUsed.get();
    // Only uncompressed DIBs, with biCompression 0, are read.
    if (width <= 0 || height <= 0 || header.biCompression.get() != 0) {
        throw Failure(name, source.owner + " " + source.gave + " a DIB this host cannot read");
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) {
        throw Failure(name, std::to_string(bitCount) + "-bit pictures are not supported");
    }

    Picture picture;
    picture.width = static_cast<uint32_t>(width);
    picture.height = static_cast<uint32_t>(height);
    picture.bitCount = bitCount;
    picture.infoHeader = header;

    const size_t maxColors = size_t{1} << bitCount;
    // A biClrUsed of 0 means the full palette for the depth: at 4 bits that is 16 colours, so the
    // block must hold paletteAt plus 64 bytes.
    const size_t colors = colorsUsed == 0 ? maxColors : colorsUsed;
    // colors is checked against maxColors first, so the size sum stays at most 256 entries of four
    // bytes.
    if (colors > maxColors || paletteAt + sizeof(RgbQuad) * colors > info.size()) {
        throw Failure(name, source.owner + "'s palette does not fit its info block");
    }
    for (size_t i = 0; i < colors; ++i) {
        const auto quad = loadLayout<RgbQuad>(info.data() + paletteAt + sizeof(RgbQuad) * i);
        picture.palette.push_back(Rgb{quad.red, quad.green, quad.blue});
    }

    const size_t rowsSize = picture.stride() * picture.height;
    // Bytes beyond the rows are ignored; too few bytes are refused before any copying.
    if (pixels.size() < rowsSize) {
        throw Failure(
            name, source.owner + " " + source.gave + " a pixel block too small for the picture");
    }
    picture.rows.assign(pixels.begin(), pixels.begin() + static_cast<ptrdiff_t>(rowsSize));
    clearRowPad(picture);
    return picture;
}

std::vector<uint8_t> pixelIndices(const Picture& picture) {
    const unsigned depth = picture.bitCount;
    std::vector<uint8_t> indices;
    indices.reserve(size_t{picture.width} * picture.height);
    for (uint32_t y = 0; y < picture.height; ++y) {
        // DIB rows are stored bottom-up, so output row y comes from stored row height-1-y.
        const uint8_t* row = picture.rows.data() + (picture.height - 1 - y) * picture.stride();
        for (uint32_t x = 0; x < picture.width; ++x) {
            const size_t bit = size_t{x} * depth;
            // At 4 bits, pixel 0 is shifted right by 8-4-0=4 to give the high half of the byte,
            // and pixel 1 by 8-4-4=0 to give the low half, each masked with 0xF.
            indices.push_back(
                static_cast<uint8_t>(row[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1)));
        }
    }
    return indices;
}

namespace {

Picture decode(const Plugin& plugin, const char* buf, intptr_t len, unsigned flag,
               const std::string& name) {
    // With memory input len is the byte count; with file input, the offset of
    // the picture in the file.
    const intptr_t infoLen = flag == VANTOR_INPUT_MEMORY ? len : 0;
    PictureInfoRecord record{};
    if (plugin.getPictureInfo(buf, infoLen, flag, &record) != 0) {
        throw Failure(name, "corrupt " + plugin.formatName() + " header");
    }
    HLOCAL infoHandle = nullptr, pixelHandle = nullptr;
    const int result = plugin.getPicture(buf, len, flag, &infoHandle, &pixelHandle, nullptr, 0);
    // Whatever the result, any block handed out is released.
    HandedBlock info(plugin.blocks, result == 0 ? infoHandle : nullptr);
    HandedBlock pixels(plugin.blocks, result == 0 ? pixelHandle : nullptr);
    if (result != 0)
        throw Failure(name, "corrupt or truncated " + plugin.formatName() + " picture");
    // The messages of pictureFromDib then name the filter as the source; left and top come from
    // the plug-in's record, because the DIB holds no position.
    Picture picture = pictureFromDib(info.bytes(), pixels.bytes(), kFromFilter, name);
    picture.left = record.left;
    picture.top = record.top;
    return picture;
}

}  // namespace

PictureSummary summarisePicture(const Plugin& plugin, const std::filesystem::path& file,
                                const std::string& name) {
    PictureInfoRecord record{};
    // Only the plug-in's header call is made, so a summary decodes no pixels.
    if (plugin.getPictureInfo(pluginPath(file).c_str(), 0, VANTOR_INPUT_FILE, &record) != 0) {
        // An empty name falls back to the file's path in the message.
        throw Failure(name.empty() ? file.string() : name,
                      "corrupt " + plugin.formatName() + " header");
    }
    return {record.left, record.top, record.width, record.height, record.colorDepth};
}

Picture decodePictureFile(const Plugin& plugin, const std::filesystem::path& file,
                          const std::string& name) {
    return decode(plugin, pluginPath(file).c_str(), 0, VANTOR_INPUT_FILE,
                  name.empty() ? file.string() : name);
}

Picture decodePictureBytes(const Plugin& plugin, std::span<const uint8_t> bytes,
                           const std::string& name) {
    return decode(plugin, reinterpret_cast<const char*>(bytes.data()),
                  static_cast<intptr_t>(bytes.size()), VANTOR_INPUT_MEMORY, name);
}

}  // namespace vantor::host
