/*
 * Tests findLiteralBitPermutation, which takes a 256-entry byte map and reports whether each
 * output equals the input with its bits rearranged and then XORed with one mask. The mask comes
 * back as flip, and for each output bit sourceBit gives the input bit it comes from. Tables are
 * built by evaluating small functions at every byte. Maps that merge, drop or compute bits, or
 * that differ in a single entry from a true permutation, must come back not found.
 */
#include "frame/literal_bit_permutation.h"

#include <gtest/gtest.h>

#include <array>

namespace vantor {
namespace {

using Map = std::array<uint8_t, 256>;

Map mapOf(uint8_t (*f)(unsigned)) {
    Map map{};
    for (unsigned b = 0; b < 256; ++b) map[b] = f(b);
    return map;
}

TEST(LiteralBitPermutation, FindsTheBitsBehindEachMapOrNone) {
    struct Case {
        const char* name;
        Map map;
        bool found;
        uint8_t flip;
        std::array<uint8_t, 8> sourceBit;
    };
    // Two pixels with interleaved bits, the left one (bits 7, 5, 3, 1) moved
    // to the high nibble.
    const Map pixels = mapOf([](unsigned b) {
        unsigned out = 0;
        // For each k, input bit 2k+1 goes to output bit k+4 and input bit 2k to output bit k. For
        // example, input 0x80 (bit 7, k 3) gives 0x80, and input 0x40 (bit 6) gives 0x08.
        for (unsigned k = 0; k < 4; ++k)
            out |= (b >> (2 * k + 1) & 1) << (k + 4) | (b >> 2 * k & 1) << k;
        return uint8_t(out);
    });
    Map pixelsChanged = pixels;
    // Only entry 0x7E, a byte with six bits set, is altered. A result read only from the
    // single-bit inputs would still look like a permutation, so this case expects not found.
    pixelsChanged[0x7E] ^= 0x01;
    const Case cases[] = {
        {"identity",
         mapOf([](unsigned b) { return uint8_t(b); }),
         true,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"complement",
         mapOf([](unsigned b) { return uint8_t(~b); }),
         true,
         0xFF,
         {0, 1, 2, 3, 4, 5, 6, 7}},
        // Output bits 0 to 7 taken from bits 0, 2, 4, 6, 1, 3, 5, 7.
        {"interleaved pixels", pixels, true, 0, {0, 2, 4, 6, 1, 3, 5, 7}},
        {"nibbles swapped, low bit flipped",
         mapOf([](unsigned b) { return uint8_t((b << 4 | b >> 4) ^ 1); }),
         true,
         1,
         {4, 5, 6, 7, 0, 1, 2, 3}},
        {"interleaved pixels with one byte of several bits changed", pixelsChanged, false, 0, {}},
        {"two bits onto one",
         mapOf([](unsigned b) { return uint8_t(b | (b & 1) << 1); }),
         false,
         0,
         {}},
        {"a bit dropped", mapOf([](unsigned b) { return uint8_t(b & 0x7F); }), false, 0, {}},
        {"an arithmetic map", mapOf([](unsigned b) { return uint8_t(b * 7 + 3); }), false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LiteralBitPermutation p = findLiteralBitPermutation(c.map.data());
        ASSERT_EQ(p.found, c.found);
        // For maps without a permutation, flip and sourceBit are not examined.
        if (!c.found) continue;
        EXPECT_EQ(p.flip, c.flip);
        for (unsigned o = 0; o < 8; ++o) EXPECT_EQ(p.sourceBit[o], c.sourceBit[o]) << "bit " << o;
    }
}

}  // namespace
}  // namespace vantor
