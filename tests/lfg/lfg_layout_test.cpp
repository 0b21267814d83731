// The fast path's layout pass against the layout written out byte by byte:
// rows flipped in place, and columns transposed by each tile transpose the
// build has, on shapes of whole tiles, partial tiles, one row and one column.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lfg/lfg_layout.h"

namespace vantor::lfg {
namespace {

struct Shape {
    uint32_t rowBytes, height;
};
// Tiles are 8 × 8 bytes (words) or 16 × 16 (SSE2): shapes of whole tiles of
// both, of whole 8 × 8 tiles that are partial 16 × 16 ones, of tiles and a
// remainder either way, and too small for any tile.
constexpr Shape kShapes[] = {
    {16, 16}, {16, 32}, {48, 64}, {8, 8},   {24, 40}, {8, 24},  {17, 31},   {32, 47},
    {40, 95}, {9, 8},   {8, 9},   {15, 17}, {33, 16}, {16, 33}, {320, 400}, {4, 33},
    {7, 7},   {1, 1},   {1, 40},  {40, 1},  {1, 16},  {16, 1},  {4, 1},
};

using ColumnLayout = void (*)(const uint8_t* produced, uint32_t rowBytes, uint32_t height,
                              uint8_t* block);
struct Transpose {
    const char* name;
    ColumnLayout lay;
};
const Transpose kTransposes[] = {
    {"the build's choice", layColumns},
    {"64-bit words", layColumnsWithWords},
#if defined(__SSE2__)
    {"SSE2", layColumnsWithSse2},
#endif
};

std::vector<uint8_t> randomBytes(size_t count, std::mt19937& random) {
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// Block row 0 is the picture's bottom row; column c of the produced bytes is
// byte c of every row.
std::vector<uint8_t> columnsLaidByteByByte(const std::vector<uint8_t>& produced, Shape shape) {
    std::vector<uint8_t> block(produced.size());
    for (uint32_t c = 0; c < shape.rowBytes; ++c) {
        for (uint32_t r = 0; r < shape.height; ++r) {
            block[size_t{shape.height - 1 - r} * shape.rowBytes + c] =
                produced[size_t{c} * shape.height + r];
        }
    }
    return block;
}

TEST(LfgLayout, ColumnsTransposedByEveryTileTranspose) {
    // Bytes on either side of the block must stay as they are.
    constexpr size_t kGuard = 64;
    constexpr uint8_t kGuardByte = 0xC5;
    std::mt19937 random(53);
    for (const Transpose& transpose : kTransposes) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(testing::Message() << transpose.name << ", " << shape.rowBytes
                                            << " bytes × " << shape.height);
            const auto produced = randomBytes(size_t{shape.rowBytes} * shape.height, random);
            std::vector<uint8_t> guarded(kGuard + produced.size() + kGuard, kGuardByte);
            transpose.lay(produced.data(), shape.rowBytes, shape.height, guarded.data() + kGuard);

            const std::vector<uint8_t> block(guarded.begin() + kGuard, guarded.end() - kGuard);
            EXPECT_EQ(block, columnsLaidByteByByte(produced, shape));
            const std::vector<uint8_t> untouched(kGuard, kGuardByte);
            EXPECT_EQ(std::vector<uint8_t>(guarded.begin(), guarded.begin() + kGuard), untouched);
            EXPECT_EQ(std::vector<uint8_t>(guarded.end() - kGuard, guarded.end()), untouched);
        }
    }
}

TEST(LfgLayout, RowsFlippedInPlace) {
    std::mt19937 random(59);
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << shape.rowBytes << " bytes × " << shape.height);
        const auto rows = randomBytes(size_t{shape.rowBytes} * shape.height, random);
        std::vector<uint8_t> expected;
        for (uint32_t r = shape.height; r-- > 0;) {
            expected.insert(expected.end(), rows.begin() + size_t{r} * shape.rowBytes,
                            rows.begin() + size_t{r + 1} * shape.rowBytes);
        }
        std::vector<uint8_t> block = rows;
        flipRows(block.data(), shape.rowBytes, shape.height);
        EXPECT_EQ(block, expected);
    }
}

}  // namespace
}  // namespace vantor::lfg
