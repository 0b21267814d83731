// The shape of the ring-window stream both picture formats use, shared by the
// decoders (frame/ring_window.h, frame/ring_window_linear.h) and the encoder
// (authoring/ring_window_encoder.h).
//
// Stream: groups of one flag byte and up to kTokensPerGroup tokens. Flag bits
// are taken from 0x80 down to 0x01; a set bit announces a literal (one byte),
// a clear bit a reference (two bytes, v = first | second << 8): copy
// n = (v & 0x0F) + kShortestReference bytes from window position p = v >> 4,
// one byte at a time, so a reference that overlaps the bytes it writes
// repeats them.
//
// Window: kRingWindowBytes bytes, zero at the start; writing starts at
// kRingWindowStart. A reference made before enough output exists copies
// those zeros.
#pragma once

#include <stddef.h>

namespace vantor {

constexpr size_t kRingWindowBytes = 4096;
constexpr unsigned kRingWindowMask = kRingWindowBytes - 1;  // 12-bit positions
constexpr unsigned kRingWindowStart = 0xFEE;                // where writing starts

constexpr unsigned kShortestReference = 3;
constexpr unsigned kLongestReference = kShortestReference + 0x0F;  // a 4-bit length

constexpr unsigned kTokensPerGroup = 8;  // one per bit of the flag byte

}  // namespace vantor
