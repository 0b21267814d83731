/*
 * Builds the JSON fragment that describes a PAK archive's layout and, for a scrambled one, its
 * key. The layout comes through the plug-in, and only a scrambled file is read again to find the
 * key.
 */
#include "host/archive_shape.h"

#include <stdexcept>

#include "authoring/pak_reader.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/json_text.h"

namespace vantor::host {

std::string archiveShapeJson(const Plugin& extractor, const std::filesystem::path& file) {
    const std::string layout = archiveLayout(extractor, file);
    // An empty layout means the format is not PAK, so no fields are added.
    if (layout.empty()) return {};
    std::string json = "\"layout\": " + jsonString(layout) + ", ";
    if (layout != "scrambled") return json;
    try {
        const authoring::PakShape shape = authoring::readPakShape(file);
        // A shape without a key adds no key field.
        if (shape.key) json += "\"key\": " + jsonString(authoring::pakKeyText(*shape.key)) + ", ";
    } catch (const std::runtime_error& problem) {
        // The plug-in listed it, so its directory was read already.
        throw Failure(file.string(), problem.what());
    }
    return json;
}

}  // namespace vantor::host
