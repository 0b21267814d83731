// The device-independent bitmap as bytes: the info header and palette
// entries a picture filter writes into its info block and the host reads back,
// and the file header the host puts in front of them to make a .bmp file.
// Layouts only, so that the host can read them without the plug-in code.
#pragma once

#include "frame/byte_layout.h"

namespace vantor {

// BITMAPINFOHEADER: the start of the info block, its palette right behind it.
struct BitmapInfoHeader {
    Le32 biSize;  // the header's length: where the palette starts
    Le32 biWidth;
    Le32 biHeight;  // positive: the rows are stored bottom-up
    Le16 biPlanes;
    Le16 biBitCount;
    Le32 biCompression;
    Le32 biSizeImage;
    Le32 biXPelsPerMeter;
    Le32 biYPelsPerMeter;
    Le32 biClrUsed;  // palette entries; 0: all 2^biBitCount of them
    Le32 biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(offsetof(BitmapInfoHeader, biWidth) == 4);
static_assert(offsetof(BitmapInfoHeader, biHeight) == 8);
static_assert(offsetof(BitmapInfoHeader, biBitCount) == 14);
static_assert(offsetof(BitmapInfoHeader, biCompression) == 16);
static_assert(offsetof(BitmapInfoHeader, biClrUsed) == 32);

// RGBQUAD: one palette entry.
struct RgbQuad {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};
static_assert(sizeof(RgbQuad) == 4);

// BITMAPFILEHEADER: what makes an info block, its palette and the rows a
// .bmp file.
struct BitmapFileHeader {
    uint8_t bfType[2];  // "BM"
    Le32 bfSize;        // of the whole file
    Le16 bfReserved1;
    Le16 bfReserved2;
    Le32 bfOffBits;  // where the rows start, from the start of the file
};
static_assert(sizeof(BitmapFileHeader) == 14);
static_assert(offsetof(BitmapFileHeader, bfSize) == 2);
static_assert(offsetof(BitmapFileHeader, bfReserved1) == 6);
static_assert(offsetof(BitmapFileHeader, bfOffBits) == 10);

constexpr uint8_t kBitmapFileType[2] = {'B', 'M'};

}  // namespace vantor
