/*
 * Writes a pak archive from files, in one of two ways. Members can be named after the files in the
 * plain or scrambled layout, or they can copy an existing archive given with --like, taking its
 * member names, order, layout and key. Every check runs before the output is written: the output
 * path, each member name, duplicate names, and the minimum count for the scrambled layout. A
 * member-name refusal from writePak is given a hint about the other layout.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <stdexcept>

#include "authoring/format_checks.h"
#include "authoring/pak_reader.h"
#include "authoring/pak_writer.h"
#include "frame/format_limits.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/input_file.h"
#include "host/member_file_name.h"
#include "host/output_file.h"
#include "host/pack_members.h"
#include "host/progress.h"
#include "host/terminal_text.h"

namespace vantor::host {

namespace {

// A file's member; the name is checked as extraction would check it before
// the file is read, which is read up to the largest member the archive
// plug-in extracts.
authoring::PakMember readMember(const std::string& path, std::string name) {
    // The name is checked before the file is read, so a bad name fails without reading the file;
    // reading stops at the largest member size extraction accepts.
    if (const auto problem = authoring::memberNameProblem(name)) throw Failure(path, *problem);
    return {std::move(name), readInputFile(path, limits::kMaxMemberBytes)};
}

// Extraction finds a member by name: a second one of the same name could
// never be taken out.
void refuseDuplicates(const PackOptions& options, std::span<const authoring::PakMember> members) {
    // Maps each member name to the first file that produced it, so the message can name both
    // files. Member i came from options.files[i], because membersOfFiles reads the files in order.
    std::map<std::string, std::string> fileOfName;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto [earlier, isNew] = fileOfName.emplace(members[i].name, options.files[i]);
        if (!isNew) {
            throw Failure(options.files[i], "its member name \"" +
                                                printableMemberName(members[i].name) +
                                                "\" is already taken by " + earlier->second +
                                                ": each member needs a name of its own");
        }
    }
}

// The scrambled layout hides its key in a directory of at least 11 entries.
void refuseTooFewForScrambled(const PackOptions& options) {
    const size_t count = options.files.size();
    // With --plain the count does not matter; 10 files without it are refused with "10 were
    // given".
    if (options.plain || count >= 11) return;
    throw Failure(options.output,
                  "the scrambled layout needs at least 11 files to carry its key, "
                  "and " +
                      std::to_string(count) + (count == 1 ? " was" : " were") +
                      " given: add files, or pack with --plain");
}

// What the other layout would take, for a name one layout refuses.
std::string otherLayoutHint(const PackOptions& options) {
    // With --like the names come from the original archive, so no layout hint applies.
    if (!options.like.empty()) return {};
    return options.plain ? " (see 'vantor pack --help' for the names of each layout)"
                         : " (or pack with --plain, which takes names of 5 to 15 letters, digits "
                           "and '.')";
}

std::vector<authoring::PakMember> membersOfFiles(const PackOptions& options) {
    // The count is checked before any file is read.
    refuseTooFewForScrambled(options);
    const authoring::PakLayout layout =
        options.plain ? authoring::PakLayout::plain : authoring::PakLayout::scrambled;
    std::vector<authoring::PakMember> members;
    for (const std::string& file : options.files)
        members.push_back(readMember(file, packedMemberName(file, layout)));
    refuseDuplicates(options, members);
    return members;
}

// The original's members in its order, each read from the file matched to it.
std::vector<authoring::PakMember> membersLike(const PackOptions& options,
                                              const authoring::PakShape& original) {
    const std::vector<std::string> files = packInputFiles(options.files);
    // matched[i] is the file chosen for original.names[i]; the names come from the original, so no
    // duplicate check runs here.
    const std::vector<std::string> matched =
        matchFilesToMembers(original.names, files, options.like);
    std::vector<authoring::PakMember> members;
    for (size_t i = 0; i < matched.size(); ++i)
        members.push_back(readMember(matched[i], original.names[i]));
    return members;
}

authoring::PakShape shapeOf(const std::string& original) {
    try {
        return authoring::readPakShape(original);
    } catch (const std::runtime_error& problem) {
        // A malformed original is reported against its own path.
        throw Failure(original, problem.what());
    }
}

}  // namespace

int runPack(const PackOptions& options) {
    std::optional<authoring::PakShape> original;
    // The original is read before the output is checked, so a bad --like path fails first.
    if (!options.like.empty()) original = shapeOf(options.like);
    checkWritable(options.output, options.force);
    const std::vector<authoring::PakMember> members =
        original ? membersLike(options, *original) : membersOfFiles(options);
    const authoring::PakLayout layout =
        original ? original->layout
                 : (options.plain ? authoring::PakLayout::plain : authoring::PakLayout::scrambled);
    const std::optional<authoring::PakKey> key =
        original ? original->key : authoring::parsePakKey(options.key);
    std::vector<uint8_t> archive;
    try {
        archive = authoring::writePak(layout, members, key);
    } catch (const std::invalid_argument& refused) {
        const std::string problem = refused.what();
        // Only refusals that mention a member name get the layout hint; other refusals pass
        // through unchanged.
        throw Failure(options.output, problem.find("member name") != std::string::npos
                                          ? problem + otherLayoutHint(options)
                                          : problem);
    }
    writeOutputFile(options.output, archive, options.force);
    // The summary line is printed unless quiet mode is on.
    if (!isQuiet())
        std::printf("%s: %zu members, %s layout\n", printableText(options.output).c_str(),
                    members.size(), layout == authoring::PakLayout::plain ? "plain" : "scrambled");
    return 0;
}

}  // namespace vantor::host
