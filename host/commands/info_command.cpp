#include <cstdio>
#include <string>

#include "host/archive.h"
#include "host/archive_shape.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/json_text.h"
#include "host/picture.h"
#include "host/recognition.h"
#include "host/terminal_text.h"

namespace vantor::host {

namespace {

void describePicture(const Plugin& filter, const std::filesystem::path& path,
                     const std::string& name, bool json) {
    const PictureSummary s = summarisePicture(filter, path, name);
    if (!json) {
        std::printf("%s: %s picture (%s), %dx%d at %d,%d, %d bits per pixel\n",
                    printableText(name).c_str(), filter.formatName().c_str(), filter.name().c_str(),
                    s.width, s.height, s.left, s.top, s.colorDepth);
        return;
    }
    // The colour count is the palette the filter hands out with the picture.
    const Picture picture = decodePictureFile(filter, path, name);
    const std::string scan = pictureScanOrder(filter, path);
    std::printf(
        "{\"file\": %s, \"kind\": \"picture\", \"format\": %s, \"plugin\": %s, "
        "\"left\": %d, \"top\": %d, \"width\": %d, \"height\": %d, \"depth\": %d, "
        "\"colors\": %zu%s}\n",
        jsonString(name).c_str(), jsonString(filter.formatName()).c_str(),
        jsonString(filter.name()).c_str(), s.left, s.top, s.width, s.height, s.colorDepth,
        picture.palette.size(), scan.empty() ? "" : (", \"scan\": " + jsonString(scan)).c_str());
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
    } else if (const Plugin* extractor =
                   recogniseFile(session.plugins, PluginKind::archive, path, input.name())) {
        describeArchive(*extractor, path, input.name(), json);
    } else {
        throw Failure(input.name(), "no plug-in recognises this file");
    }
}

}  // namespace

int runInfo(const Session& session, const InfoOptions& options) {
    int status = 0;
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
