#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <stdexcept>

#include "authoring/format_checks.h"
#include "authoring/pak_writer.h"
#include "frame/format_limits.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "host/progress.h"
#include "host/terminal_text.h"

namespace vantor::host {

namespace {

// Scrambled archives list names in upper case; the files keep theirs.
std::string memberName(const std::filesystem::path& file, bool plain) {
    std::string name = file.filename().string();
    if (!plain) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    return name;
}

// A name extraction would refuse is refused before the file is read; the
// file is read up to the largest member the archive plug-in extracts.
authoring::PakMember readMember(const std::string& path, bool plain) {
    std::string name = memberName(path, plain);
    if (const auto problem = authoring::memberNameProblem(name)) throw Failure(path, *problem);
    return {std::move(name), readInputFile(path, limits::kMaxMemberBytes)};
}

// Extraction finds a member by name: a second one of the same name could
// never be taken out.
void refuseDuplicates(const PackOptions& options, std::span<const authoring::PakMember> members) {
    std::map<std::string, std::string> fileOfName;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto [earlier, isNew] = fileOfName.emplace(members[i].name, options.files[i]);
        if (!isNew) {
            throw Failure(options.files[i], "its member name \"" + members[i].name +
                                                "\" is already taken by " + earlier->second +
                                                ": each member needs a name of its own");
        }
    }
}

// The scrambled layout hides its key in a directory of at least 11 entries.
void refuseTooFewForScrambled(const PackOptions& options) {
    const size_t count = options.files.size();
    if (options.plain || count >= 11) return;
    throw Failure(options.output,
                  "the scrambled layout needs at least 11 files to carry its key, "
                  "and " +
                      std::to_string(count) + (count == 1 ? " was" : " were") +
                      " given: add files, or pack with --plain");
}

// What the other layout would take, for a name one layout refuses.
std::string otherLayoutHint(const PackOptions& options) {
    return options.plain ? " (see 'vantor pack --help' for the names of each layout)"
                         : " (or pack with --plain, which takes names of 5 to 15 letters, digits "
                           "and '.')";
}

}  // namespace

int runPack(const PackOptions& options) {
    refuseTooFewForScrambled(options);
    checkWritable(options.output, options.force);
    std::vector<authoring::PakMember> members;
    for (const std::string& file : options.files)
        members.push_back(readMember(file, options.plain));
    refuseDuplicates(options, members);
    std::vector<uint8_t> archive;
    try {
        archive = options.plain ? authoring::writePlainPak(members)
                                : authoring::writeScrambledPak(members);
    } catch (const std::invalid_argument& refused) {
        const std::string problem = refused.what();
        throw Failure(options.output, problem.find("member name") != std::string::npos
                                          ? problem + otherLayoutHint(options)
                                          : problem);
    }
    writeOutputFile(options.output, archive, options.force);
    if (!isQuiet())
        std::printf("%s: %zu members, %s layout\n", printableText(options.output).c_str(),
                    members.size(), options.plain ? "plain" : "scrambled");
    return 0;
}

}  // namespace vantor::host
