// Every limit a reader applies to the files it takes, in one place: the
// plug-ins refuse what lies beyond, and the writers and vantor refuse to make
// it. Language only, no runtime: the plug-ins include it too.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace vantor::limits {

// Files and members the plug-ins read into memory whole. No real picture or
// member comes near it; it keeps a mistaken path (a disk image, a device)
// from being swallowed.
constexpr uint32_t kMaxPictureFileBytes = 64u << 20;
constexpr uint32_t kMaxMemberBytes = 64u << 20;
// Offsets are seeked to as signed 32-bit values: no byte beyond this one can
// be reached, so an archive holds at most kMaxArchiveBytes.
constexpr uint32_t kMaxFileOffset = 0x7FFFFFFF;
constexpr uint64_t kMaxArchiveBytes = uint64_t{kMaxFileOffset} + 1;

// LFG: edges are 16-bit fields, across in units of 8 pixels, down in pixels.
constexpr uint32_t kLfgUnitPixels = 8;
constexpr uint32_t kMaxLfgEdge = 0xFFFF;
constexpr uint64_t kMaxLfgWidth = (uint64_t{kMaxLfgEdge} + 1) * kLfgUnitPixels;
constexpr uint64_t kMaxLfgHeight = uint64_t{kMaxLfgEdge} + 1;
// The pixel block handed out is (8 × W + 3) × H / 2 bytes, kept within
// signed 32-bit arithmetic.
constexpr uint64_t kMaxLfgPixelBlockBytes = 0x7FFFFFFF;
constexpr uint64_t lfgPixelBlockBytes(uint64_t width, uint64_t height) {
    return (8 * width + 3) * height / 2;
}

// LF2: position, size and colour count are 16-bit fields.
constexpr uint32_t kMaxLf2Field = 0xFFFF;
// An 8-bit DIB has no use for more colours.
constexpr uint32_t kMaxLf2Colors = 256;
// The pixel block handed out is (W + 3) × H bytes, within 32 bits.
constexpr uint64_t kMaxLf2PixelBlockBytes = 0xFFFFFFFF;
constexpr uint64_t lf2PixelBlockBytes(uint64_t width, uint64_t height) {
    return (width + 3) * height;
}

// PAK: a scrambled archive counts its entries in 16 bits and needs 11 of them
// to carry its key (or none); recognition takes plain archives of 1 to 1024
// entries and examines the names of the first 72.
constexpr uint32_t kMaxScrambledEntries = 0xFFFF;
constexpr uint32_t kMinKeyedEntries = 11;
constexpr uint32_t kMaxPlainEntries = 1024;
constexpr uint32_t kExaminedPlainEntries = 72;

}  // namespace vantor::limits
