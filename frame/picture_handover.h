// The decoded picture a filter hands to the host: an info block (a
// BITMAPINFOHEADER and its RGBQUAD palette) and a pixel block of bottom-up
// rows, each row a multiple of 4 bytes long.
#pragma once

#include "frame/dib_layout.h"
#include "frame/movable_block.h"
#include "frame/status.h"

namespace vantor {

// Writes the header at the start of a zero-filled info block.
void writeBitmapInfoHeader(uint8_t* infoBlock, int32_t width, int32_t height, uint16_t bitCount,
                           uint32_t colorsUsed);

// Gives both blocks to the host, info block first.
void handOverPicture(MovableBlock& info, MovableBlock& pixels, HLOCAL* infoHandleOut,
                     HLOCAL* pixelHandleOut);

}  // namespace vantor
