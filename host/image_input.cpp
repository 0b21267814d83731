/*
 * Turns PNG or BMP bytes into an EditedImage and the origin a PNG records. Bytes with a BMP
 * signature go to the BMP decoder, and any other bytes are read as a PNG whose header facts come
 * first. The size check runs before any pixels are decoded, so it can refuse an image before that
 * work is done.
 */
#include "host/image_input.h"

#include "host/bmp_codec.h"

namespace vantor::host {

ImageInput readImageInput(std::span<const uint8_t> bytes, const std::string& name, bool anyColour,
                          const ImageSizeCheck& check) {
    ImageInput input;
    EditedImage& image = input.image;
    // A BMP has no origin chunks, so the check gets an empty PngOrigin and input.origin keeps its
    // default.
    if (hasBmpSignature(bytes)) {
        const Picture bmp = decodeBmp(bytes, name);
        check(bmp.width, bmp.height, PngOrigin{});
        image.width = bmp.width;
        image.height = bmp.height;
        image.palette = bmp.palette;
        image.indices = pixelIndices(bmp);
        return input;
    }
    const PngFacts facts = describePng(bytes, name);
    check(facts.width, facts.height, facts.origin);
    image.width = facts.width;
    image.height = facts.height;
    // An indexed PNG is always read as indices. Without anyColour, every PNG goes to
    // decodeIndexedPng, whatever its colour type.
    if (facts.colourType == "indexed" || !anyColour) {
        IndexedImage png = decodeIndexedPng(bytes, name, {facts.width, facts.height});
        image.palette = std::move(png.palette);
        image.indices = std::move(png.indices);
        input.origin = std::move(png.origin);
    } else {
        // Only image.colours is filled on this path; palette and indices stay empty.
        OpaqueImage png = decodeOpaquePng(bytes, name, {facts.width, facts.height});
        image.colours = std::move(png.pixels);
        input.origin = std::move(png.origin);
    }
    return input;
}

}  // namespace vantor::host
