/*
 * Encodes one colour per pixel, with an optional alpha per pixel, into 8-bit PNG bytes through
 * libspng, failing the running test when encoding fails.
 */
#include "tests/host/direct_png.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <memory>

namespace vantor::test {

std::vector<uint8_t> directPng(uint32_t width, uint32_t height,
                               const std::vector<host::Rgb>& colours,
                               const std::vector<uint8_t>& alphas) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                       spng_ctx_free);
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 8;
    // Any alpha at all switches the whole picture to RGBA; alphas must then hold one value per
    // colour.
    ihdr.color_type = alphas.empty() ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    std::vector<uint8_t> rows;
    // Pixels are packed in the order given with no padding, three or four bytes each, so colours
    // needs width times height entries.
    for (size_t i = 0; i < colours.size(); ++i) {
        rows.insert(rows.end(), colours[i].begin(), colours[i].end());
        if (!alphas.empty()) rows.push_back(alphas[i]);
    }
    EXPECT_EQ(
        spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        0);
    size_t size = 0;
    int error = 0;
    // The encoder's buffer is the caller's to release with free.
    std::unique_ptr<void, void (*)(void*)> png(spng_get_png_buffer(ctx.get(), &size, &error), free);
    const auto* bytes = static_cast<const uint8_t*>(png.get());
    return {bytes, bytes + size};
}

}  // namespace vantor::test
