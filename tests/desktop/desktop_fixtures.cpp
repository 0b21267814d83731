/*
 * Builds the material the desktop tests load: LFG and LF2 files written by the authoring library
 * from pictures generated with fixed seeds, damaged copies of such files paired with a phrase
 * their rejection reason must contain, and a reader for the PNG that `vantor convert` writes.
 * convertedByVantor runs the built program in the given folder, then decodes the PNG with spng,
 * keeping the file's packed indices. It unpacks them to one byte per pixel and takes the palette,
 * and the offset chunk as the picture's position.
 */
#include "tests/desktop/desktop_fixtures.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <memory>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/picture_generator.h"
#include "tests/host/run_vantor.h"
#include "tests/support/temp_dir.h"

namespace vantor::test {

using authoring::PictureKind;

std::vector<FixturePicture> desktopPictures() {
    // The picture's position is set after generation and before writing, so the file carries it.
    auto rows =
        authoring::makeLfgPicture(PictureKind::typical, 64, 40, authoring::ScanOrder::rows, 1);
    rows.left = 16;
    rows.top = 5;
    const auto columns =
        authoring::makeLfgPicture(PictureKind::busy, 24, 17, authoring::ScanOrder::columns, 2);
    auto full = authoring::makeLf2Picture(PictureKind::typical, 37, 23, 3);
    full.left = 3;
    full.top = 7;
    // Ten colours, but pixels up to index 255: convert lists black for the
    // indices the file gives no colour.
    auto shortPalette = authoring::makeLf2Picture(PictureKind::noise, 20, 9, 4);
    shortPalette.palette.resize(10);
    return {
        {"rows.lfg", authoring::writeLfg(rows)},
        {"columns.lfg", authoring::writeLfg(columns)},
        {"full.lf2", authoring::writeLf2(full)},
        {"short-palette.lf2", authoring::writeLf2(shortPalette)},
    };
}

std::vector<DamagedPicture> damagedPictures() {
    const auto lfg = authoring::writeLfg(
        authoring::makeLfgPicture(PictureKind::noise, 32, 16, authoring::ScanOrder::rows, 5));
    const auto lf2 = authoring::writeLf2(authoring::makeLf2Picture(PictureKind::noise, 30, 12, 6));
    // Keeps the first size bytes; size must not exceed the file's length.
    auto cut = [](const std::vector<uint8_t>& bytes, size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
    };
    // The LFG header's right edge (offset 36) left of its left edge.
    auto empty = lfg;
    empty[32] = 9;
    empty[36] = 0;
    // Twelve bytes whose magic belongs to neither picture format.
    const std::vector<uint8_t> stranger = {'L', 'E', 'A', 'F', 'P', 'A', 'C', 'K', 0, 0, 0, 0};
    return {
        {"header-cut.lfg", cut(lfg, 20), "header"},
        {"header-cut.lf2", cut(lf2, 100), "header"},
        {"pixels-cut.lfg", cut(lfg, lfg.size() / 2), "before the picture is complete"},
        {"pixels-cut.lf2", cut(lf2, lf2.size() - 40), "before the picture is complete"},
        {"empty.lfg", empty, "empty"},
        {"archive.lfg", stranger, "not an LFG or LF2 picture"},
    };
}

ConvertedPicture convertedByVantor(const std::filesystem::path& folder,
                                   const std::filesystem::path& picture) {
    const auto png = folder / (picture.filename().string() + ".png");
    const Run run = runVantor({"convert", "-q", picture.string(), "-o", png.string()}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> file = readFile(png);

    // The deleter frees the context on every return, including after failed EXPECTs, which do not
    // return early.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    EXPECT_EQ(spng_set_png_buffer(ctx.get(), file.data(), file.size()), 0);
    spng_ihdr ihdr{};
    EXPECT_EQ(spng_get_ihdr(ctx.get(), &ihdr), 0);
    EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_INDEXED);
    spng_plte plte{};
    EXPECT_EQ(spng_get_plte(ctx.get(), &plte), 0);
    size_t size = 0;
    // SPNG_FMT_PNG keeps the file's own bit depth, so indexed rows stay packed at 1, 2, 4 or 8
    // bits per pixel.
    EXPECT_EQ(spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size), 0);
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(spng_decode_image(ctx.get(), packed.data(), size, SPNG_FMT_PNG, 0), 0);
    spng_offs offs{};
    // Without an offset chunk the EXPECT fails and the position stays 0, 0.
    EXPECT_EQ(spng_get_offs(ctx.get(), &offs), 0);

    ConvertedPicture out;
    out.width = ihdr.width;
    out.height = ihdr.height;
    out.left = offs.x;
    out.top = offs.y;
    for (uint32_t i = 0; i < plte.n_entries; ++i) {
        out.palette.push_back({plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue});
    }
    const unsigned depth = ihdr.bit_depth;
    // Each row's bits are rounded up to whole bytes: width 37 at depth 4 is 148 bits, so 19 bytes.
    const size_t rowBytes = (size_t{out.width} * depth + 7) / 8;
    for (uint32_t y = 0; y < out.height; ++y) {
        for (uint32_t x = 0; x < out.width; ++x) {
            const size_t bit = size_t{x} * depth;
            // Pixels are packed from the most significant bit down. The shift brings this pixel's
            // bits to the bottom, then the mask keeps depth bits: at depth 4, x = 1 is at bit 4,
            // with a shift of 0 and a mask of 15, so it is the low nibble of byte 0.
            const uint8_t byte = packed[y * rowBytes + bit / 8];
            out.indices.push_back(
                static_cast<uint8_t>(byte >> (8 - depth - bit % 8) & ((1u << depth) - 1)));
        }
    }
    return out;
}

}  // namespace vantor::test
