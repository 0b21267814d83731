// The device-independent bitmap a picture filter should hand out for an image,
// built the plain way from the image alone, with none of the decoders' code:
// the reference that tests, benchmarks and samples hold decoded pictures to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"

namespace vantor::authoring {

// An LFG colour at 8 bits a component, as the filter widens it: v × 17.
Rgb8 widened(Rgb4 colour);

struct ReferenceDib {
    uint32_t width = 0;
    uint32_t height = 0;
    // The info block: a BITMAPINFOHEADER and the RGBQUAD palette, and as many
    // zero bytes behind them as the filter hands out.
    std::vector<uint8_t> info;
    size_t rowBytes = 0;  // the bytes of a row the pixels fill
    size_t stride = 0;    // rowBytes rounded up to a multiple of 4
    // stride × height bytes, the bottom row first, pad bytes zero.
    std::vector<uint8_t> rows;
};

// 4 bits a pixel, the left one in the high nibble; 16 colours, no colour count.
ReferenceDib referenceDib(const LfgImage& image);

// 8 bits a pixel; the palette's colours and their count.
ReferenceDib referenceDib(const Lf2Image& image);

}  // namespace vantor::authoring
