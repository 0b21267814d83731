#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "authoring/format_checks.h"
#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "frame/format_limits.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "host/png_codec.h"
#include "host/progress.h"
#include "host/standard_streams.h"
#include "host/terminal_text.h"

namespace vantor::host {

namespace {

// A PNG to encode is read whole, up to what the plug-ins read of a picture
// file: the PNG of any picture worth encoding is far smaller.
constexpr uint64_t kMaxPngInputBytes = limits::kMaxPictureFileBytes;
// Decoding holds a byte a pixel several times over (the PNG's rows, the
// indices, the encoder's input): 64 Mi pixels (8192 x 8192) keeps a run
// within a few hundred MiB, far beyond any picture of the game.
constexpr uint64_t kMaxEncodedPixels = uint64_t{64} << 20;

std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

authoring::Parse parseFor(const EncodeOptions& options) {
    return options.fast ? authoring::Parse::lazy : authoring::Parse::optimal;
}

unsigned highestIndex(const IndexedImage& image) {
    unsigned highest = 0;
    for (uint8_t i : image.indices) highest = std::max<unsigned>(highest, i);
    return highest;
}

// LFG colours have 4 bits a component, shown as v × 17: other values are
// rounded to the nearest, and the user told.
authoring::Rgb4 toRgb4(const Rgb& c, bool& rounded) {
    auto narrow = [&](uint8_t v) {
        rounded = rounded || v % 17 != 0;
        return static_cast<uint8_t>((v + 8) / 17);
    };
    return {narrow(c[0]), narrow(c[1]), narrow(c[2])};
}

// A picture's size and position against the target format, and its pixel
// count against what encode takes, from the PNG's header alone: nothing is
// allocated for a picture that will be refused.
void refuseBeyondLimits(const PngSize& size, const EncodeOptions& options, bool lfg,
                        const std::string& name) {
    const auto problem =
        lfg ? authoring::lfgGeometryProblem(options.left, options.top, size.width, size.height)
            : authoring::lf2GeometryProblem(options.left, options.top, size.width, size.height);
    if (problem) throw Failure(name, *problem);
    if (uint64_t{size.width} * size.height > kMaxEncodedPixels) {
        throw Failure(name, std::to_string(size.width) + " x " + std::to_string(size.height) +
                                " is more pixels than encode takes (at most 64 Mi)");
    }
}

std::vector<uint8_t> encodeLfg(const IndexedImage& image, const EncodeOptions& options,
                               const std::string& name) {
    if (highestIndex(image) >= 16) {
        throw Failure(name, "uses colour " + std::to_string(highestIndex(image)) +
                                "; LFG pictures have 16 colours (0 to 15)");
    }
    authoring::LfgImage lfg;
    bool rounded = false;
    for (size_t i = 0; i < std::min<size_t>(image.palette.size(), 16); ++i) {
        lfg.palette[i] = toRgb4(image.palette[i], rounded);
    }
    if (rounded) {
        printErrorLine("vantor: " + name + ": palette rounded to the 12-bit colours of LFG");
    }
    lfg.left = options.left;
    lfg.top = options.top;
    lfg.width = image.width;
    lfg.height = image.height;
    lfg.scan =
        options.scan == "columns" ? authoring::ScanOrder::columns : authoring::ScanOrder::rows;
    lfg.pixels = image.indices;
    return authoring::writeLfg(lfg, parseFor(options));
}

std::vector<uint8_t> encodeLf2(const IndexedImage& image, const EncodeOptions& options) {
    authoring::Lf2Image lf2;
    for (const Rgb& c : image.palette) lf2.palette.push_back({c[0], c[1], c[2]});
    lf2.left = options.left;
    lf2.top = options.top;
    lf2.width = image.width;
    lf2.height = image.height;
    lf2.pixels = image.indices;
    return authoring::writeLf2(lf2, parseFor(options));
}

}  // namespace

int runEncode(const EncodeOptions& options) {
    const std::string extension = lowerExtension(options.output);
    if (extension != ".lfg" && extension != ".lf2") {
        throw Failure(options.output, "the output must be named .lfg or .lf2");
    }
    const bool lfg = extension == ".lfg";
    checkWritable(options.output, options.force);
    const bool fromStandardInput = isStandardStream(options.image);
    const std::string name = fromStandardInput ? kStandardInputName : options.image;
    const std::vector<uint8_t> png =
        fromStandardInput ? readStandardInput() : readInputFile(options.image, kMaxPngInputBytes);
    const PngSize size = readPngSize(png, name);
    refuseBeyondLimits(size, options, lfg, name);
    const IndexedImage image = decodeIndexedPng(png, name, size);
    std::vector<uint8_t> file;
    try {
        file = lfg ? encodeLfg(image, options, name) : encodeLf2(image, options);
    } catch (const std::invalid_argument& refused) {
        throw Failure(name, refused.what());
    }
    writeOutputFile(options.output, file, options.force);
    if (!isQuiet()) std::printf("%s\n", printableText(options.output).c_str());
    return 0;
}

}  // namespace vantor::host
