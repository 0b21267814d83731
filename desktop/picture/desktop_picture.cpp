/*
 * Decodes a whole LFG or LF2 file held in memory into a DesktopPicture. The file's first bytes
 * pick the format, and that format's decoder produces a DIB made of an info block with a palette
 * and a block of bottom-up packed rows. pictureFromDib unpacks the DIB into a palette and one
 * index per pixel with rows from the top, and the header then supplies the screen position.
 * decodeDesktopPicture wraps the work so that every failure, including an exception, comes back as
 * an outcome with a reason.
 */
#include "desktop/picture/desktop_picture.h"

#include <new>

#include "frame/dib_layout.h"
#include "frame/movable_block.h"
#include "lf2/lf2_decoder.h"
#include "lfg/lfg_decoder.h"

namespace vantor::desktop {

namespace {

const char* statusReason(Status status) {
    switch (status) {
        case Status::shortInput:
            return "the file ends inside its header";
        case Status::badGeometry:
            return "the header gives an empty or oversized picture";
        case Status::tooLarge:
            return "the picture is larger than the decoder accepts";
        case Status::truncatedStream:
            return "the compressed pixels end before the picture is complete";
        case Status::outOfMemory:
            return "not enough memory for the picture";
        default:
            return "the file cannot be decoded";
    }
}

// Bytes per DIB row: whole 32-bit words.
size_t dibStride(uint32_t width, unsigned bitCount) {
    // Rows round up to whole 32-bit words: 10 pixels at 4 bits are 40 bits, which becomes (40 +
    // 31) / 32 = 2 words, or 8 bytes.
    return (size_t{width} * bitCount + 31) / 32 * 4;
}

// Turns the decoder's DIB (info block with palette, bottom-up packed rows)
// into the picture; false when the blocks do not hold what the header says.
bool pictureFromDib(const MovableBlock& info, const MovableBlock& pixels, DesktopPicture& out) {
    if (info.size() < sizeof(BitmapInfoHeader)) return false;
    const auto header = loadLayout<BitmapInfoHeader>(info.bytes());
    // The palette starts right after the header, at whatever size the header declares for itself.
    const size_t paletteAt = header.biSize.get();
    const auto width = static_cast<int32_t>(header.biWidth.get());
    const auto height = static_cast<int32_t>(header.biHeight.get());
    const unsigned bitCount = header.biBitCount.get();
    if (width <= 0 || height <= 0 || (bitCount != 4 && bitCount != 8)) return false;
    const size_t maxColours = size_t{1} << bitCount;
    // A biClrUsed of zero means the full palette, for example 16 colours at 4 bits.
    const size_t colours = header.biClrUsed.get() == 0 ? maxColours : header.biClrUsed.get();
    // Rejects a palette that runs past the end of the info block, and a header that claims to be
    // smaller than the BitmapInfoHeader layout.
    if (colours > maxColours || paletteAt < sizeof(BitmapInfoHeader) ||
        paletteAt + sizeof(RgbQuad) * colours > info.size()) {
        return false;
    }
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    const size_t stride = dibStride(out.width, bitCount);
    // Divides instead of multiplying stride by height, so an oversized height cannot overflow the
    // check.
    if (pixels.size() / stride < out.height) return false;

    out.palette.clear();
    for (size_t i = 0; i < colours; ++i) {
        const auto quad = loadLayout<RgbQuad>(info.bytes() + paletteAt + sizeof(RgbQuad) * i);
        out.palette.push_back(Colour{quad.red, quad.green, quad.blue});
    }

    out.indices.resize(size_t{out.width} * out.height);
    const unsigned mask = (1u << bitCount) - 1;
    uint8_t highest = 0;
    uint8_t* index = out.indices.data();
    for (uint32_t y = 0; y < out.height; ++y) {
        // DIB rows are stored bottom-up: with a height of 4, output row 0 reads stored row 3.
        const uint8_t* row = pixels.bytes() + (out.height - 1 - y) * stride;
        for (uint32_t x = 0; x < out.width; ++x) {
            const size_t bit = size_t{x} * bitCount;
            const auto value =
                static_cast<uint8_t>(row[bit / 8] >> (8 - bitCount - bit % 8) & mask);
            if (value > highest) highest = value;
            *index++ = value;
        }
    }
    // Pads the palette with black so every index used is a valid position: 16 colours and a
    // highest index of 20 give a palette of 21 colours.
    if (out.palette.size() <= highest) out.palette.resize(size_t{highest} + 1, Colour{0, 0, 0});
    return true;
}

// The position the header gives; decodePicture has checked the header.
void readPosition(std::span<const uint8_t> file, DesktopPicture& out) {
    if (out.format == PictureFormat::lfg) {
        const lfg::Header header = lfg::parseHeader(file.data(), file.size());
        out.left = header.left;
        out.top = header.top;
    } else {
        const lf2::Header header = lf2::parseHeader(file.data());
        out.left = static_cast<int32_t>(header.left);
        out.top = static_cast<int32_t>(header.top);
    }
}

// An outcome with its reason; with no memory left even for the reason, the
// reason stays empty rather than throwing.
DecodeOutcome failure(const char* reason) noexcept {
    DecodeOutcome outcome;
    try {
        outcome.reason = reason;
    } catch (...) {
    }
    return outcome;
}

DecodeOutcome decode(std::span<const uint8_t> file) {
    DecodeOutcome outcome;
    outcome.picture.format = recogniseHead(file);
    if (outcome.picture.format == PictureFormat::unknown) {
        outcome.reason = "not an LFG or LF2 picture";
        return outcome;
    }
    MovableBlock info, pixels;
    const Status status =
        outcome.picture.format == PictureFormat::lfg
            ? lfg::decodePicture(file.data(), file.size(), kBuiltDecoderPath, info, pixels)
            : lf2::decodePicture(file.data(), file.size(), kBuiltDecoderPath, info, pixels);
    const std::string format = formatName(outcome.picture.format);
    // Running out of memory gets no "damaged" prefix, because the file itself may be sound.
    if (status == Status::outOfMemory) {
        outcome.reason = statusReason(status);
        return outcome;
    }
    if (status != Status::ok) {
        outcome.reason = "damaged " + format + " picture: " + statusReason(status);
        return outcome;
    }
    if (!pictureFromDib(info, pixels, outcome.picture)) {
        outcome.reason = "damaged " + format + " picture: the decoder gave a malformed bitmap";
        return outcome;
    }
    // The position is read only after a successful decode, because readPosition relies on the
    // header having been checked.
    readPosition(file, outcome.picture);
    outcome.ok = true;
    return outcome;
}

}  // namespace

PictureFormat recogniseHead(std::span<const uint8_t> head) {
    const Head filterHead{head.data(), head.size()};
    // LFG is tried first, so a head that both tests accept is treated as LFG.
    if (lfg::isLfgHead(filterHead)) return PictureFormat::lfg;
    if (lf2::isLf2Head(filterHead)) return PictureFormat::lf2;
    return PictureFormat::unknown;
}

const char* formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::lfg:
            return "LFG";
        case PictureFormat::lf2:
            return "LF2";
        default:
            return "unknown";
    }
}

DecodeOutcome decodeDesktopPicture(std::span<const uint8_t> file) noexcept {
    try {
        return decode(file);
    } catch (const std::bad_alloc&) {
        return failure("not enough memory for the picture");
    } catch (...) {
        return failure("the picture cannot be decoded");
    }
}

}  // namespace vantor::desktop
