/*
 * Encodes an edited image in the form of an original picture. paletteAsWritten extends the
 * original's palette, PaletteMapping turns each edited pixel into an index of it while collecting
 * colours the palette lacks, and writeLike hands the indices to the LFG or LF2 writer along with
 * the original's position. encodeLike then either refuses the missing colours through
 * refuseMissing or sends them to their nearest entries. The mapping keeps references to the image
 * and the palette, so both must outlive it.
 */
#include "host/picture_like.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "host/failure.h"

namespace vantor::host {

namespace {

// Upper-case hex as in messages: {255, 0, 16} gives "#FF0010", seven characters plus the
// terminator filling the buffer.
std::string hexColour(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c[0], c[1], c[2]);
    return text;
}

// A colour the palette lacks: where it is first seen and how often.
struct Missing {
    // Counted in rows-from-the-top order, the order indices() walks.
    size_t firstPixel = 0;
    size_t pixels = 0;
};

// The largest possible sum is 3 × 255² = 195075, well inside uint32_t.
uint32_t squaredDistance(const Rgb& a, const Rgb& b) {
    uint32_t sum = 0;
    for (size_t k = 0; k < 3; ++k) {
        const int d = int{a[k]} - int{b[k]};
        sum += static_cast<uint32_t>(d * d);
    }
    return sum;
}

uint8_t nearestIndex(const Rgb& colour, const std::vector<Rgb>& palette) {
    size_t best = 0;
    for (size_t i = 1; i < palette.size(); ++i) {
        // Strict less-than keeps the earlier index on ties, so the lowest one wins; an empty
        // palette answers 0.
        if (squaredDistance(colour, palette[i]) < squaredDistance(colour, palette[best])) best = i;
    }
    return static_cast<uint8_t>(best);
}

// Maps every pixel to an index of `palette`. An indexed image keeps an index
// whose colour is the palette's own at that index, so that a palette holding
// one colour twice keeps each pixel's choice; other pixels take the lowest
// index of their colour.
class PaletteMapping {
public:
    PaletteMapping(const EditedImage& image, const std::vector<Rgb>& palette)
        : image_(image), palette_(palette) {
        // Walking from the highest index down lets lower indices overwrite higher ones, so for a
        // palette of red, blue, red, the colour red maps to 0.
        for (size_t i = palette.size(); i-- > 0;) lowest_[palette[i]] = static_cast<uint8_t>(i);
    }

    std::vector<uint8_t> indices() {
        const size_t count = size_t{image_.width} * image_.height;
        std::vector<uint8_t> mapped(count);
        for (size_t p = 0; p < count; ++p) mapped[p] = indexOf(p);
        return mapped;
    }

    const std::map<Rgb, Missing>& missing() const { return missing_; }

    // The missing colours at their nearest palette entries; answers how many
    // pixels changed.
    size_t mapMissingToNearest(std::vector<uint8_t>& mapped) const {
        size_t changed = 0;
        for (size_t p = 0; p < mapped.size(); ++p) {
            const Rgb c = colourOf(p);
            // Only pixels whose colour was recorded as missing are touched, and the rest keep what
            // indices() gave them. indices() must have run first, since it is what fills missing_.
            if (!missing_.contains(c)) continue;
            mapped[p] = nearestIndex(c, palette_);
            ++changed;
        }
        return changed;
    }

private:
    Rgb colourOf(size_t pixel) const {
        if (image_.indices.empty()) return image_.colours[pixel];
        const uint8_t index = image_.indices[pixel];
        // An index beyond the image's own palette reads as black.
        return index < image_.palette.size() ? image_.palette[index] : Rgb{0, 0, 0};
    }

    uint8_t indexOf(size_t pixel) {
        if (!image_.indices.empty()) {
            const uint8_t index = image_.indices[pixel];
            // The pixel keeps its own index only when both palettes agree there. For example,
            // index 7 stays 7 if both palettes hold the same colour at 7, even when that colour
            // also sits at 2.
            if (index < image_.palette.size() && index < palette_.size() &&
                image_.palette[index] == palette_[index]) {
                return index;
            }
        }
        const Rgb colour = colourOf(pixel);
        if (const auto found = lowest_.find(colour); found != lowest_.end()) return found->second;
        Missing& seen = missing_[colour];
        // The post-increment sets firstPixel on the first sighting only. The 0 returned is a
        // placeholder that mapMissingToNearest replaces, unless the image is refused.
        if (seen.pixels++ == 0) seen.firstPixel = pixel;
        return 0;
    }

    const EditedImage& image_;
    const std::vector<Rgb>& palette_;
    std::map<Rgb, uint8_t> lowest_;
    std::map<Rgb, Missing> missing_;
};

// The first colour met, scanning the pixels in order, that the palette lacks.
[[noreturn]] void refuseMissing(const std::map<Rgb, Missing>& missing, uint32_t width,
                                const OriginalPicture& original, const std::string& name) {
    // Callers pass a non-empty map, so first can be dereferenced. The map is ordered by colour,
    // hence the search by firstPixel.
    const auto first = std::min_element(
        missing.begin(), missing.end(),
        [](const auto& a, const auto& b) { return a.second.firstPixel < b.second.firstPixel; });
    const size_t at = first->second.firstPixel;
    const size_t others = missing.size() - 1;
    // Pixel numbers run row by row from the top, so pixel 130 of a 100-wide image reads "30,1".
    throw Failure(name, "colour " + hexColour(first->first) + " (first at " +
                            std::to_string(at % width) + "," + std::to_string(at / width) + ", " +
                            std::to_string(first->second.pixels) + " pixel" +
                            (first->second.pixels == 1 ? "" : "s") + ") is not in the palette of " +
                            original.name +
                            (others == 0 ? ""
                                         : " (nor are " + std::to_string(others) + " other colour" +
                                               (others == 1 ? "" : "s") + ")") +
                            "; --nearest maps such colours to the nearest");
}

std::vector<uint8_t> writeLike(const EditedImage& image, std::vector<uint8_t> indices,
                               const OriginalPicture& original, const std::vector<Rgb>& palette,
                               authoring::Parse parse) {
    const Picture& p = original.picture;
    if (original.format == "LFG") {
        authoring::LfgImage lfg;
        // The filter shows a 4-bit component v as v × 17.
        for (size_t i = 0; i < std::min<size_t>(palette.size(), lfg.palette.size()); ++i) {
            // (c + 8) / 17 rounds to the nearest 4-bit value: 136 gives 8, 255 gives 15 and 0
            // gives 0. Colours beyond the size of the LFG palette are dropped.
            lfg.palette[i] = {static_cast<uint8_t>((palette[i][0] + 8) / 17),
                              static_cast<uint8_t>((palette[i][1] + 8) / 17),
                              static_cast<uint8_t>((palette[i][2] + 8) / 17)};
        }
        // The casts hold because encodeLike refuses negative positions before anything is written.
        lfg.left = static_cast<uint32_t>(p.left);
        lfg.top = static_cast<uint32_t>(p.top);
        lfg.width = image.width;
        lfg.height = image.height;
        // Any scan other than "columns" is written as rows.
        lfg.scan =
            original.scan == "columns" ? authoring::ScanOrder::columns : authoring::ScanOrder::rows;
        lfg.pixels = std::move(indices);
        return authoring::writeLfg(lfg, parse);
    }
    authoring::Lf2Image lf2;
    // LF2 takes only the colours the filter handed out, without the black entries paletteAsWritten
    // may add.
    for (const Rgb& c : p.palette) lf2.palette.push_back({c[0], c[1], c[2]});
    lf2.left = static_cast<uint32_t>(p.left);
    lf2.top = static_cast<uint32_t>(p.top);
    lf2.width = image.width;
    lf2.height = image.height;
    lf2.pixels = std::move(indices);
    return authoring::writeLf2(lf2, parse);
}

}  // namespace

std::vector<Rgb> paletteAsWritten(const Picture& picture) {
    std::vector<Rgb> palette = picture.palette;
    const std::vector<uint8_t> indices = pixelIndices(picture);
    // An empty picture yields end, leaving the palette as it is.
    const auto highest = std::max_element(indices.begin(), indices.end());
    // With 16 colours and a pixel at index 20, for example, the palette grows to 21 entries, with
    // 16 to 20 black.
    if (highest != indices.end() && *highest >= palette.size()) palette.resize(*highest + 1u);
    return palette;
}

LikeEncoding encodeLike(const EditedImage& image, const OriginalPicture& original, bool nearest,
                        authoring::Parse parse, const std::string& name) {
    if (original.picture.left < 0 || original.picture.top < 0) {
        throw Failure(original.name, "lies at a negative position, which encode cannot write");
    }
    const std::vector<Rgb> palette = paletteAsWritten(original.picture);
    PaletteMapping mapping(image, palette);
    // Must run before missing() is read, since it fills it.
    std::vector<uint8_t> indices = mapping.indices();
    LikeEncoding encoding;
    if (!mapping.missing().empty()) {
        if (!nearest) refuseMissing(mapping.missing(), image.width, original, name);
        // nearestPixels counts every pixel moved, and nearestColours counts the distinct colours
        // behind them.
        encoding.nearestPixels = mapping.mapMissingToNearest(indices);
        encoding.nearestColours = mapping.missing().size();
    }
    try {
        encoding.file = writeLike(image, std::move(indices), original, palette, parse);
    } catch (const std::invalid_argument& refused) {
        throw Failure(name, refused.what());
    }
    return encoding;
}

}  // namespace vantor::host
