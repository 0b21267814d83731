// Indexed (palette) PNG files: what convert and extract write, and what
// encode reads. Colour indices pass through unchanged.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/picture.h"

namespace vantor::host {

// The PNG format's own bound on either side.
inline constexpr uint32_t kMaxPngSide = 0x7FFFFFFF;

// Where a picture came from, kept in a PNG so that encode can put an edited
// picture back as it was: the position as an oFFs chunk in pixels, the
// format and an LFG picture's scan order as tEXt entries "vantor:format" and
// "vantor:scan". Paint programs keep or drop each of them on its own, so
// each is optional here too.
struct PngOrigin {
    struct Position {
        int32_t left = 0;
        int32_t top = 0;
    };
    std::optional<Position> position;
    std::string format;  // as recorded: "LFG" or "LF2"; empty when absent
    std::string scan;    // as recorded: "rows" or "columns"; empty when absent

    bool empty() const { return !position && format.empty() && scan.empty(); }
};

inline constexpr const char* kFormatKeyword = "vantor:format";
inline constexpr const char* kScanKeyword = "vantor:scan";

// The origin of a decoded picture of `format` ("LFG", "LF2"), with `scan`
// for LFG pictures (empty otherwise).
inline PngOrigin originOf(const Picture& picture, const std::string& format,
                          const std::string& scan) {
    return {PngOrigin::Position{picture.left, picture.top}, format, scan};
}

struct IndexedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices;  // one per pixel, rows from the top
    PngOrigin origin;
};

// A palette PNG of the picture's own bit depth (4 bits for 16 colours, 8 for
// 256). Its palette lists at least every index the pixels use: a filter may
// hand out fewer colours than its pixels refer to, and a PNG may not. The
// parts of `origin` present are written as its chunks.
std::vector<uint8_t> encodePng(const Picture& picture, int compressionLevel,
                               const PngOrigin& origin = {});

struct PngSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size a PNG's header announces, read without decoding anything else;
// throws Failure naming `name` for a file that is not a PNG.
PngSize readPngSize(std::span<const uint8_t> file, const std::string& name);

// What `vantor info` says of a PNG: its header, palette and origin. The
// origin is read from the chunks before the image data, where PNG writers
// put them, without decoding the pixels; with `throughImage`, also from those
// after it, decoding the pixels of a picture of at most 64 Mi pixels.
struct PngFacts {
    uint32_t width = 0;
    uint32_t height = 0;
    std::string colourType;  // "indexed", "greyscale", "greyscale+alpha", "RGB", "RGBA"
    unsigned bitDepth = 0;
    size_t paletteEntries = 0;  // 0 without a palette
    PngOrigin origin;
};
PngFacts describePng(std::span<const uint8_t> file, const std::string& name,
                     bool throughImage = false);

// Whether `head` starts with the PNG signature.
inline bool hasPngSignature(std::span<const uint8_t> head) {
    constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return head.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), head.begin());
}

// Reads an indexed PNG of any bit depth, of at most `most` pixels each way
// (checked before anything is allocated for the picture), with its origin;
// throws Failure naming `name` for anything else.
IndexedImage decodeIndexedPng(std::span<const uint8_t> file, const std::string& name,
                              PngSize most = {kMaxPngSide, kMaxPngSide});

struct OpaqueImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgb> pixels;  // rows from the top
    PngOrigin origin;
};

// Reads a PNG of any colour type as 8-bit RGB, bounded as decodeIndexedPng
// is; throws Failure naming `name` for a pixel that is not fully opaque (the
// first one), and for anything else it cannot read.
OpaqueImage decodeOpaquePng(std::span<const uint8_t> file, const std::string& name,
                            PngSize most = {kMaxPngSide, kMaxPngSide});

}  // namespace vantor::host
