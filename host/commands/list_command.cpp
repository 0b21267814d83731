/*
 * Prints an archive's members with their positions and sizes, as an aligned table or as one JSON
 * object. With keepGoing, a damaged archive is still listed, then its damage is reported and the
 * command exits with 1.
 */
#include <cstdio>
#include <string>

#include "host/archive.h"
#include "host/archive_shape.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/json_text.h"
#include "host/member_file_name.h"
#include "host/recognition.h"

namespace vantor::host {

namespace {

void printJson(const Archive& archive) {
    // The shape fields come before the members array, and the shape text supplies its own trailing
    // comma and space.
    std::printf("{\"archive\": %s, \"format\": %s, %s\"members\": [",
                jsonString(archive.name()).c_str(),
                jsonString(archive.plugin().formatName()).c_str(),
                archiveShapeJson(archive.plugin(), archive.file()).c_str());
    // The first member is preceded only by a newline and every later one by a comma, so the JSON
    // has no trailing comma.
    const char* separator = "\n";
    for (const ArchiveMember& m : archive.members()) {
        std::printf("%s  {%s, \"position\": %u, \"size\": %u}", separator,
                    jsonMemberNameFields(m.name).c_str(), m.position, m.size);
        separator = ",\n";
    }
    std::printf("\n]}\n");
}

void printTable(const Archive& archive) {
    // Names are padded to 16 columns to sit under the NAME heading.
    std::printf("%-16s %10s %10s\n", "NAME", "POSITION", "SIZE");
    for (const ArchiveMember& m : archive.members()) {
        std::printf("%s %10u %10u\n", paddedTableMemberName(m.name, 16).c_str(), m.position,
                    m.size);
    }
    std::printf("%zu members\n", archive.members().size());
}

}  // namespace

int runList(const Session& session, const ListOptions& options) {
    const NamedInput input(options.archive);
    const Archive archive(requireArchiveExtractor(session.plugins, input), input.path(),
                          options.keepGoing ? DamagedArchive::setAside : DamagedArchive::refuse,
                          input.name());
    if (options.json) {
        printJson(archive);
    } else {
        printTable(archive);
    }
    // The listing is printed before the damage is reported, so output and failure both appear.
    if (!archive.damage()) return 0;
    reportFailure(Failure(archive.name(), *archive.damage()));
    return 1;
}

}  // namespace vantor::host
