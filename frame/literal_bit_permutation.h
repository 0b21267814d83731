// Whether a literal map (frame/ring_window.h) only moves the bits of a byte
// around, possibly flipping some: then eight literals can be mapped at once,
// as one 64-bit word, with shifts and masks instead of eight table look-ups.
// A constexpr function, so that a format can assert at compile time that its
// map is of this kind and its literals take the word path.
#pragma once

#include <stdint.h>

namespace vantor {

// map[b] == flip ^ (bit o of it taken from bit sourceBit[o] of b, for each o).
struct LiteralBitPermutation {
    bool found;
    uint8_t flip;
    uint8_t sourceBit[8];
};

// `map` has 256 entries. A byte table is such a permutation when each single
// bit lands on a distinct single bit and every other byte is made up of what
// its bits become: byte b maps as b without its lowest bit, combined with
// that bit, which an earlier step has checked.
constexpr LiteralBitPermutation findLiteralBitPermutation(const uint8_t* map) {
    LiteralBitPermutation result{false, map[0], {}};
    unsigned targetsUsed = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        const unsigned moved = map[1u << bit] ^ result.flip;
        if (moved == 0 || (moved & (moved - 1)) != 0 || (targetsUsed & moved) != 0) return result;
        targetsUsed |= moved;
        for (unsigned o = 0; o < 8; ++o) {
            if (moved == 1u << o) result.sourceBit[o] = static_cast<uint8_t>(bit);
        }
    }
    for (unsigned b = 3; b < 256; ++b) {
        const unsigned lowest = b & (0u - b);
        if (map[b] != (map[b ^ lowest] ^ map[lowest] ^ result.flip)) return result;
    }
    result.found = true;
    return result;
}

}  // namespace vantor
