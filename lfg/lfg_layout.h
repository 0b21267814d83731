// Laying the bytes the fast decoder produced, in production order, out as the
// pixel block wants them: the block's first row is the picture's bottom row.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace vantor::lfg {

// Row order: the block holds the picture's rows from the top, rowBytes each,
// and they are put in the opposite order where they are.
void flipRows(uint8_t* block, uint32_t rowBytes, uint32_t height);

// Column order: `produced` holds columns one byte wide from the left, each
// `height` bytes from the top; `block` is another block. Whole tiles of bytes
// are transposed at once, with SSE2 where the target has it and in 64-bit
// words where it has not.
void layColumns(const uint8_t* produced, uint32_t rowBytes, uint32_t height, uint8_t* block);

// The two tile transposes layColumns picks from, each on its own, so that
// both are tested on every build that can run them: 8 × 8 tiles in 64-bit
// words, and 16 × 16 tiles in SSE2 registers.
void layColumnsWithWords(const uint8_t* produced, uint32_t rowBytes, uint32_t height,
                         uint8_t* block);
#if defined(__SSE2__)
void layColumnsWithSse2(const uint8_t* produced, uint32_t rowBytes, uint32_t height,
                        uint8_t* block);
#endif

}  // namespace vantor::lfg
