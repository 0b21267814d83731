/*
 * Turns a PNG, read from a file or from standard input, into an LFG or LF2 picture file. When
 * runEncode gets a session, the format, position and scan order come from the picture named by
 * --like, decoded through its plug-in, and encodeLike fits the PNG's pixels to that picture's
 * palette. Without a session, a Target is built from the options first, then from the origin the
 * PNG records, then from the defaults, and the indexed image is copied into the LFG or LF2
 * writer's structure. Size and pixel count are checked from the PNG's header before any pixels are
 * held. The output file is written only after encoding has succeeded.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "authoring/format_checks.h"
#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "frame/format_limits.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/image_input.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "host/picture_like.h"
#include "host/png_codec.h"
#include "host/progress.h"
#include "host/recognition.h"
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

unsigned highestIndex(const EditedImage& image) {
    unsigned highest = 0;
    for (uint8_t i : image.indices) highest = std::max<unsigned>(highest, i);
    return highest;
}

// LFG colours have 4 bits a component, shown as v × 17: other values are
// rounded to the nearest, and the user told.
authoring::Rgb4 toRgb4(const Rgb& c, bool& rounded) {
    // Each component is rounded to the nearest multiple of 17. For example, 100 gives (100 + 8) /
    // 17 = 6, which shows as 102 and sets rounded; 255 gives 15. The flag is only ever set here,
    // never cleared, so one call can cover a whole palette.
    auto narrow = [&](uint8_t v) {
        rounded = rounded || v % 17 != 0;
        return static_cast<uint8_t>((v + 8) / 17);
    };
    return {narrow(c[0]), narrow(c[1]), narrow(c[2])};
}

// What the picture becomes: each of format, position and scan order as the
// options say, else as the PNG's origin records, else the default.
struct Target {
    // These defaults stand when neither the options nor the PNG's origin give a value: LFG,
    // position 0,0, scan by rows.
    bool lfg = true;
    unsigned left = 0;
    unsigned top = 0;
    std::string scan = "rows";
};

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The format: --format, else the PNG's record, else -o's extension; -o must
// name the format chosen.
bool targetIsLfg(const EncodeOptions& options, const PngOrigin& origin, const std::string& name) {
    // The extension of -o is checked first, so every path needs an output named .lfg or .lf2. For
    // example, -o x.lfg with --format lf2 is refused. So is -o x.lfg with no --format when the PNG
    // records LF2. runEncode calls this with an empty origin only to check the name.
    const std::string extension = lowerExtension(options.output);
    if (extension != ".lfg" && extension != ".lf2") {
        throw Failure(options.output, "the output must be named .lfg or .lf2");
    }
    const std::string named = upper(extension.substr(1));
    if (!options.format.empty() && upper(options.format) != named) {
        throw Failure(options.output,
                      "is named " + extension + " but --format asks for " + upper(options.format));
    }
    if (options.format.empty() && !origin.format.empty()) {
        if (origin.format != "LFG" && origin.format != "LF2") {
            throw Failure(name, "records the format \"" + origin.format + "\" (" + kFormatKeyword +
                                    "), which encode does not write");
        }
        if (origin.format != named) {
            throw Failure(options.output, "is named " + extension + " but " + name +
                                              " records an " + origin.format +
                                              " picture; give --format to change it");
        }
    }
    return named == "LFG";
}

unsigned recordedCoordinate(int32_t value, const PngOrigin& origin, const std::string& name) {
    // The message shows both recorded coordinates, even when only one of them is negative.
    if (value < 0) {
        throw Failure(name, "records the position " + std::to_string(origin.position->left) + "," +
                                std::to_string(origin.position->top) +
                                " (oFFs), which no picture can have; give --left and --top");
    }
    return static_cast<unsigned>(value);
}

Target targetOf(const EncodeOptions& options, const PngOrigin& origin, const std::string& name) {
    Target target;
    target.lfg = targetIsLfg(options, origin, name);
    if (origin.position) {
        // A recorded coordinate is read, and refused if negative, only when no option replaces it.
        // A negative top is therefore no obstacle when --top is given.
        if (!options.left) target.left = recordedCoordinate(origin.position->left, origin, name);
        if (!options.top) target.top = recordedCoordinate(origin.position->top, origin, name);
    }
    if (options.left) target.left = *options.left;
    if (options.top) target.top = *options.top;
    if (options.scan) {
        target.scan = *options.scan;
    } else if (target.lfg && !origin.scan.empty()) {
        if (origin.scan != "rows" && origin.scan != "columns") {
            throw Failure(name, "records the scan order \"" + origin.scan + "\" (" + kScanKeyword +
                                    "); give --scan rows or --scan columns");
        }
        target.scan = origin.scan;
    }
    return target;
}

// A picture's size and position against the target format, and its pixel
// count against what encode takes, from the PNG's header alone: nothing is
// allocated for a picture that will be refused.
void refuseBeyondLimits(uint32_t width, uint32_t height, const Target& target,
                        const std::string& name) {
    // The product is computed in 64 bits so that it cannot overflow. 8192 x 8192 = 67,108,864 is
    // exactly the limit and is accepted; 8193 x 8192 is refused.
    const auto problem =
        target.lfg ? authoring::lfgGeometryProblem(target.left, target.top, width, height)
                   : authoring::lf2GeometryProblem(target.left, target.top, width, height);
    if (problem) throw Failure(name, *problem);
    if (uint64_t{width} * height > kMaxEncodedPixels) {
        throw Failure(name, std::to_string(width) + " x " + std::to_string(height) +
                                " is more pixels than encode takes (at most 64 Mi)");
    }
}

// An image whose indices fit LFG's 16 colours in number but not in value
// (16 colours at 100 to 115 of a larger palette, as paint programs save
// them) has the indices in use renumbered in ascending order, with their
// colours, and the user told.
void compactIndices(EditedImage& image, const std::string& name) {
    // Used indices are renumbered in ascending order. For example, indices {100, 103, 115} become
    // {0, 1, 2}, and the message reads "3 colours in use (100 to 115) renumbered 0 to 2". A used
    // index past the end of the palette is given black.
    std::array<bool, 256> used{};
    for (uint8_t i : image.indices) used[i] = true;
    std::array<uint8_t, 256> renumbered{};
    std::vector<Rgb> palette;
    for (unsigned i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        renumbered[i] = static_cast<uint8_t>(palette.size());
        palette.push_back(i < image.palette.size() ? image.palette[i] : Rgb{0, 0, 0});
    }
    // Refusing here, before the indices are rewritten, leaves the image unchanged when it has more
    // than 16 colours.
    if (palette.size() > 16) {
        throw Failure(name, "uses " + std::to_string(palette.size()) +
                                " colours; LFG pictures have 16 (0 to 15)");
    }
    const unsigned lowest =
        static_cast<unsigned>(std::find(used.begin(), used.end(), true) - used.begin());
    printErrorLine("vantor: " + name + ": the " + std::to_string(palette.size()) +
                   " colours in use (" + std::to_string(lowest) + " to " +
                   std::to_string(highestIndex(image)) + ") renumbered 0 to " +
                   std::to_string(palette.size() - 1));
    for (uint8_t& i : image.indices) i = renumbered[i];
    image.palette = std::move(palette);
}

// The image is taken by value, so compacting its indices does not change the caller's copy;
// encodeAsRecorded moves its image in.
std::vector<uint8_t> encodeLfg(EditedImage image, const Target& target,
                               const EncodeOptions& options, const std::string& name) {
    if (highestIndex(image) >= 16) compactIndices(image, name);
    authoring::LfgImage lfg;
    bool rounded = false;
    // Only the first 16 palette entries are converted; after compaction every index in use is
    // below 16.
    for (size_t i = 0; i < std::min<size_t>(image.palette.size(), 16); ++i) {
        lfg.palette[i] = toRgb4(image.palette[i], rounded);
    }
    if (rounded) {
        printErrorLine("vantor: " + name + ": palette rounded to the 12-bit colours of LFG");
    }
    lfg.left = target.left;
    lfg.top = target.top;
    lfg.width = image.width;
    lfg.height = image.height;
    lfg.scan =
        target.scan == "columns" ? authoring::ScanOrder::columns : authoring::ScanOrder::rows;
    lfg.pixels = image.indices;
    return authoring::writeLfg(lfg, parseFor(options));
}

std::vector<uint8_t> encodeLf2(const EditedImage& image, const Target& target,
                               const EncodeOptions& options) {
    authoring::Lf2Image lf2;
    // LF2 keeps the palette's 8-bit components as they are, with no rounding and no limit of 16.
    for (const Rgb& c : image.palette) lf2.palette.push_back({c[0], c[1], c[2]});
    lf2.left = target.left;
    lf2.top = target.top;
    lf2.width = image.width;
    lf2.height = image.height;
    lf2.pixels = image.indices;
    return authoring::writeLf2(lf2, parseFor(options));
}

// The original named by --like, decoded through its plug-in; options given
// still win for position and scan order.
OriginalPicture originalFor(const Session& session, const EncodeOptions& options) {
    const Plugin& filter = requirePictureFilter(session.plugins, options.like);
    OriginalPicture original;
    original.picture = decodePictureFile(filter, options.like);
    original.format = filter.formatName();
    original.scan = pictureScanOrder(filter, options.like);
    original.name = options.like;
    // The options override the position and scan order after decoding, so likeTarget and
    // encodeLike both see the overridden values.
    if (options.left) original.picture.left = static_cast<int32_t>(*options.left);
    if (options.top) original.picture.top = static_cast<int32_t>(*options.top);
    if (options.scan) original.scan = *options.scan;
    return original;
}

// --like fixes the format: -o and --format must agree with it.
Target likeTarget(const EncodeOptions& options, const OriginalPicture& original) {
    const std::string extension = lowerExtension(options.output);
    // The size check guards substr when the output has no extension or only a dot. The output name
    // must match the original's format, and so must --format when it is given.
    if (extension.size() < 2 || upper(extension.substr(1)) != original.format ||
        (!options.format.empty() && upper(options.format) != original.format)) {
        throw Failure(options.output,
                      "is to be " +
                          (options.format.empty() ? "named " + extension : upper(options.format)) +
                          " but " + original.name + " is an " + original.format + " picture");
    }
    Target target;
    target.lfg = original.format == "LFG";
    // A negative position of the original becomes 0 rather than wrapping around when cast to
    // unsigned.
    target.left = static_cast<unsigned>(std::max(original.picture.left, 0));
    target.top = static_cast<unsigned>(std::max(original.picture.top, 0));
    target.scan = original.scan;
    return target;
}

std::vector<uint8_t> encodeLikeOriginal(const Session& session, const EncodeOptions& options,
                                        std::span<const uint8_t> bytes, const std::string& name) {
    const OriginalPicture original = originalFor(session, options);
    const Target target = likeTarget(options, original);
    // The limits are checked against the target from --like; the PNG's own recorded origin is
    // ignored on this path.
    const auto refuse = [&](uint32_t width, uint32_t height, const PngOrigin&) {
        refuseBeyondLimits(width, height, target, name);
    };
    const LikeEncoding encoding = encodeLike(readImageInput(bytes, name, true, refuse).image,
                                             original, options.nearest, parseFor(options), name);
    if (encoding.nearestPixels > 0) {
        // For example, "3 pixels of 1 colour not in the palette of T.LFG changed to the nearest
        // colour".
        printErrorLine("vantor: " + name + ": " + std::to_string(encoding.nearestPixels) +
                       " pixel" + (encoding.nearestPixels == 1 ? "" : "s") + " of " +
                       std::to_string(encoding.nearestColours) + " colour" +
                       (encoding.nearestColours == 1 ? "" : "s") + " not in the palette of " +
                       original.name + " changed to the nearest colour");
    }
    return encoding.file;
}

std::vector<uint8_t> encodeAsRecorded(const EncodeOptions& options, std::span<const uint8_t> bytes,
                                      const std::string& name) {
    // The header callback builds a Target from the origin the header reports, so an impossible
    // format, position or scan is refused before any pixels are held.
    const auto refuse = [&](uint32_t width, uint32_t height, const PngOrigin& origin) {
        refuseBeyondLimits(width, height, targetOf(options, origin, name), name);
    };
    ImageInput input = readImageInput(bytes, name, false, refuse);
    const Target target = targetOf(options, input.origin, name);
    // The limits are checked again against the decoded image's own size and the origin read in
    // full.
    refuseBeyondLimits(input.image.width, input.image.height, target, name);
    try {
        return target.lfg ? encodeLfg(std::move(input.image), target, options, name)
                          : encodeLf2(input.image, target, options);
    } catch (const std::invalid_argument& refused) {
        throw Failure(name, refused.what());
    }
}

}  // namespace

int runEncode(const Session* session, const EncodeOptions& options) {
    // Checking the -o name and --format before reading means a bad name fails without consuming
    // standard input. On the --like path the names are checked later, in likeTarget.
    if (options.like.empty()) targetIsLfg(options, {}, {});  // before any input is read
    checkWritable(options.output, options.force);
    const bool fromStandardInput = isStandardStream(options.image);
    const std::string name = fromStandardInput ? kStandardInputName : options.image;
    const std::vector<uint8_t> bytes =
        fromStandardInput ? readStandardInput() : readInputFile(options.image, kMaxPngInputBytes);
    // A session selects the --like path; a null session encodes from the options and the recorded
    // origin.
    const std::vector<uint8_t> file = session != nullptr
                                          ? encodeLikeOriginal(*session, options, bytes, name)
                                          : encodeAsRecorded(options, bytes, name);
    writeOutputFile(options.output, file, options.force);
    // Only the output's name is printed, on standard output, and only when not quiet.
    if (!isQuiet()) std::printf("%s\n", printableText(options.output).c_str());
    return 0;
}

}  // namespace vantor::host
