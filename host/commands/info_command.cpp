/*
 * Describes each named file on standard output, as one human-readable line or as one JSON object
 * per line. describe checks picture plug-ins first, then the PNG signature, then archive plug-ins,
 * and hands the file to the matching describer. An error in one file is reported and sets the exit
 * status to 1, and the remaining files are still described.
 */
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frame/format_limits.h"
#include "host/archive.h"
#include "host/archive_shape.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/input_file.h"
#include "host/json_text.h"
#include "host/picture.h"
#include "host/png_codec.h"
#include "host/recognition.h"
#include "host/terminal_text.h"

namespace vantor::host {

namespace {

// A PNG file's signature is 8 bytes long.
constexpr size_t kPngHeadBytes = 8;

// Returns at most count bytes: fewer if the file is shorter, and none if it cannot be opened,
// because gcount then reports 0.
std::vector<uint8_t> readHead(const std::filesystem::path& path, size_t count) {
    std::vector<uint8_t> head(count);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(count));
    head.resize(static_cast<size_t>(file.gcount()));
    return head;
}

void describePicture(const Plugin& filter, const std::filesystem::path& path,
                     const std::string& name, bool json) {
    // The text form needs only the summary; the JSON form also decodes the whole picture for its
    // palette size.
    const PictureSummary s = summarisePicture(filter, path, name);
    const std::string scan = pictureScanOrder(filter, path);
    if (!json) {
        std::printf("%s: %s picture (%s), %dx%d at %d,%d, %d bits per pixel%s\n",
                    printableText(name).c_str(), filter.formatName().c_str(), filter.name().c_str(),
                    s.width, s.height, s.left, s.top, s.colorDepth,
                    scan.empty() ? "" : (", scan order " + scan).c_str());
        return;
    }
    // The colour count is the palette the filter hands out with the picture.
    const Picture picture = decodePictureFile(filter, path, name);
    std::printf(
        "{\"file\": %s, \"kind\": \"picture\", \"format\": %s, \"plugin\": %s, "
        "\"left\": %d, \"top\": %d, \"width\": %d, \"height\": %d, \"depth\": %d, "
        "\"colors\": %zu%s}\n",
        jsonString(name).c_str(), jsonString(filter.formatName()).c_str(),
        jsonString(filter.name()).c_str(), s.left, s.top, s.width, s.height, s.colorDepth,
        picture.palette.size(), scan.empty() ? "" : (", \"scan\": " + jsonString(scan)).c_str());
}

// What a PNG records of the picture it came from, in words.
std::string originText(const PngOrigin& origin) {
    // Each part is added only if present. A format "F", position 3,4 and scan "S" give "origin F
    // picture at 3,4, scan order S", and a missing position gives ", no position" instead.
    if (origin.empty()) return "no origin stored";
    std::string text = "origin";
    if (!origin.format.empty()) text += " " + origin.format + " picture";
    if (origin.position) {
        text += " at " + std::to_string(origin.position->left) + "," +
                std::to_string(origin.position->top);
    } else {
        text += ", no position";
    }
    if (!origin.scan.empty()) text += ", scan order " + origin.scan;
    return text;
}

std::string originJson(const PngOrigin& origin) {
    // A missing origin prints as null; missing parts become null fields. With no position, both
    // left and top are null.
    if (origin.empty()) return "null";
    const auto textOrNull = [](const std::string& text) {
        return text.empty() ? std::string("null") : jsonString(text);
    };
    return "{\"format\": " + textOrNull(origin.format) +
           ", \"left\": " + (origin.position ? std::to_string(origin.position->left) : "null") +
           ", \"top\": " + (origin.position ? std::to_string(origin.position->top) : "null") +
           ", \"scan\": " + textOrNull(origin.scan) + "}";
}

void describePngFile(const std::vector<uint8_t>& file, const std::string& name, bool json) {
    const PngFacts png = describePng(file, name, true);
    if (json) {
        std::printf(
            "{\"file\": %s, \"kind\": \"image\", \"format\": \"PNG\", \"width\": %u, "
            "\"height\": %u, \"color_type\": %s, \"bit_depth\": %u, \"palette\": %zu, "
            "\"origin\": %s}\n",
            jsonString(name).c_str(), png.width, png.height, jsonString(png.colourType).c_str(),
            png.bitDepth, png.paletteEntries, originJson(png.origin).c_str());
        return;
    }
    const std::string palette =
        png.paletteEntries == 0 ? ""
                                : ", palette of " + std::to_string(png.paletteEntries) + " colours";
    std::printf("%s: PNG image, %ux%u, %s (%u-bit%s); %s\n", printableText(name).c_str(), png.width,
                png.height, png.colourType.c_str(), png.bitDepth, palette.c_str(),
                printableText(originText(png.origin)).c_str());
}

void describeArchive(const Plugin& extractor, const std::filesystem::path& path,
                     const std::string& name, bool json) {
    // A script reads the damage in the object; a person, on its own line.
    const Archive archive(extractor, path, json ? DamagedArchive::setAside : DamagedArchive::refuse,
                          name);
    const size_t count = archive.members().size();
    const std::string layout = archiveLayout(extractor, path);
    if (json) {
        std::printf(
            "{\"file\": %s, \"kind\": \"archive\", \"format\": %s, \"plugin\": %s, "
            "%s\"members\": %zu, \"damage\": %s}\n",
            jsonString(name).c_str(), jsonString(extractor.formatName()).c_str(),
            jsonString(extractor.name()).c_str(), archiveShapeJson(extractor, path).c_str(), count,
            archive.damage() ? jsonString(*archive.damage()).c_str() : "null");
        // The object is printed first, so a script still sees the damage field; the throw then
        // reports the damage and sets the exit status.
        if (archive.damage()) throw Failure(name, *archive.damage());
        return;
    }
    std::printf("%s: %s archive (%s), %s%zu member%s\n", printableText(name).c_str(),
                extractor.formatName().c_str(), extractor.name().c_str(),
                layout.empty() ? "" : (layout + " layout, ").c_str(), count, count == 1 ? "" : "s");
}

void describe(const Session& session, const std::string& argument, bool json) {
    const NamedInput input(argument);
    const std::filesystem::path& path = input.path();
    // Pictures first: their magic is strong, while a plain archive is
    // recognised only by the shape of its directory.
    if (const Plugin* filter =
            recogniseFile(session.plugins, PluginKind::picture, path, input.name())) {
        describePicture(*filter, path, input.name(), json);
    } else if (std::vector<uint8_t> head = readHead(path, kPngHeadBytes); hasPngSignature(head)) {
        describePngFile(readInputFile(path.string(), limits::kMaxPictureFileBytes), input.name(),
                        json);
    } else if (const Plugin* extractor =
                   recogniseFile(session.plugins, PluginKind::archive, path, input.name())) {
        describeArchive(*extractor, path, input.name(), json);
    } else {
        // A file that matches none of the three checks becomes a failure for that argument alone.
        throw Failure(input.name(), "no plug-in recognises this file");
    }
}

}  // namespace

int runInfo(const Session& session, const InfoOptions& options) {
    int status = 0;
    // Each file is tried independently; the status records whether any failed.
    for (const std::string& file : options.files) {
        try {
            describe(session, file, options.json);
        } catch (const std::exception& failure) {
            reportFailure(failure);
            status = 1;
        }
    }
    return status;
}

}  // namespace vantor::host
