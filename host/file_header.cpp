/*
 * Reads a few bytes at the start of a file or buffer to tell a PAK archive's layout and an LFG
 * picture's scan order. headOf zero-fills whatever a short or unopenable file lacks instead of
 * failing, and the scan-order readers then take a zero byte as column order.
 */
#include "host/file_header.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>

#include "host/windows_path.h"
#include "lfg/lfg_header.h"
#include "pak/pak_layout.h"

namespace vantor::host {

namespace {

// The first bytes of the file; those past its end read as zero.
template <size_t N>
std::array<uint8_t, N> headOf(const std::filesystem::path& file) {
    std::array<uint8_t, N> head{};
    std::ifstream(systemPath(file), std::ios::binary).read(reinterpret_cast<char*>(head.data()), N);
    return head;
}

}  // namespace

PakLayout pakLayoutOf(const std::filesystem::path& file) {
    const auto magic = headOf<sizeof pak::kScrambledMagic>(file);
    // Anything short of an exact match with the magic counts as plain.
    return std::ranges::equal(magic, pak::kScrambledMagic) ? PakLayout::scrambled
                                                           : PakLayout::plain;
}

std::string archiveLayout(const Plugin& extractor, const std::filesystem::path& file) {
    if (extractor.formatName() != "PAK") return {};
    return pakLayoutOf(file) == PakLayout::scrambled ? "scrambled" : "plain";
}

namespace {

std::string scanOrderByte(uint8_t byte) { return byte == 0 ? "columns" : "rows"; }

}  // namespace

std::string pictureScanOrder(const Plugin& filter, const std::filesystem::path& file) {
    if (filter.formatName() != "LFG") return {};
    const auto head = headOf<sizeof(lfg::HeaderLayout)>(file);
    return scanOrderByte(head[offsetof(lfg::HeaderLayout, scanOrder)]);
}

std::string pictureScanOrder(const Plugin& filter, std::span<const uint8_t> bytes) {
    constexpr size_t at = offsetof(lfg::HeaderLayout, scanOrder);
    if (filter.formatName() != "LFG") return {};
    // A buffer too short to reach the scan-order byte reads as zero, as a short file does in
    // headOf.
    return scanOrderByte(at < bytes.size() ? bytes[at] : 0);
}

}  // namespace vantor::host
