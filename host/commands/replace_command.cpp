/*
 * Builds a copy of an archive with some members swapped for files given as MEMBER=FILE. runReplace
 * parses every argument and checks the output path before opening the archive, copies every
 * member's bytes in directory order, then gives each replacement its single member, new bytes and
 * a size check. A picture member given a PNG or BMP gets it encoded like the picture it replaces,
 * and keeps its old bytes when the result shows the same picture. The archive is written again,
 * with the original's layout and key, only after every replacement has succeeded; the reports
 * follow the write.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "authoring/format_checks.h"
#include "authoring/pak_reader.h"
#include "authoring/pak_writer.h"
#include "frame/format_limits.h"
#include "host/archive.h"
#include "host/bmp_codec.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/image_input.h"
#include "host/input_file.h"
#include "host/member_file_name.h"
#include "host/member_selection.h"
#include "host/output_file.h"
#include "host/picture.h"
#include "host/picture_like.h"
#include "host/png_codec.h"
#include "host/progress.h"
#include "host/recognition.h"
#include "host/standard_streams.h"
#include "host/terminal_text.h"

namespace vantor::host {

namespace {

// Decoding holds a byte a pixel several times over, as encode does: 64 Mi
// pixels is far beyond any picture of the game.
constexpr uint64_t kMaxEncodedPixels = uint64_t{64} << 20;

// One MEMBER=FILE argument. The member is split off at the first '=': file
// paths are likelier than member names to hold one.
struct Replacement {
    std::string memberName;
    std::string file;
};

Replacement parseReplacement(const std::string& argument) {
    const size_t equals = argument.find('=');
    // Refuses a missing '=', an empty member ("=a.png") or an empty file ("a.lfg="); "a=b=c" gives
    // member "a" and file "b=c".
    if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
        throw Failure(printableText(argument), "is not MEMBER=FILE");
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// The one member a name selects, as extract selects members.
const ArchiveMember& memberNamed(const Archive& archive, const std::string& name) {
    const std::vector<ArchiveMember> selected = selectMembers(archive, {name});
    if (selected.size() != 1) {
        throw Failure(archive.name(), "\"" + printableText(name) + "\" matches " +
                                          std::to_string(selected.size()) +
                                          " members; name one member to replace");
    }
    // selectMembers returns copies, so the match is found again in the archive's own list by name
    // and position; runReplace takes the returned reference's address to get the member's index.
    const auto& members = archive.members();
    for (const ArchiveMember& member : members) {
        if (member.name == selected.front().name && member.position == selected.front().position)
            return member;
    }
    throw Failure(archive.name(), "\"" + printableText(name) + "\" matches no member");
}

// Whether -o names the archive itself, by path or as the same file.
bool isSameFile(const std::filesystem::path& output, const std::string& archive) {
    if (isStandardStream(archive)) return false;
    std::error_code error;
    // equivalent reads any error as false, and comparing weakly canonical forms is the fallback
    // for paths it could not resolve.
    if (std::filesystem::equivalent(output, archive, error)) return true;
    return std::filesystem::weakly_canonical(output, error) ==
           std::filesystem::weakly_canonical(archive, error);
}

// What became of one member.
struct Outcome {
    std::vector<uint8_t> stored;
    bool kept = false;  // an image that maps back to the picture as it was
};

void reportNearest(const LikeEncoding& encoding, const std::string& name,
                   const std::string& original) {
    // Nothing is printed when no pixel had to change; otherwise the line reads e.g. "3 pixels of 2
    // colours", with singular forms for 1.
    if (encoding.nearestPixels == 0) return;
    printErrorLine("vantor: " + name + ": " + std::to_string(encoding.nearestPixels) + " pixel" +
                   (encoding.nearestPixels == 1 ? "" : "s") + " of " +
                   std::to_string(encoding.nearestColours) + " colour" +
                   (encoding.nearestColours == 1 ? "" : "s") + " not in the palette of " +
                   original + " changed to the nearest colour");
}

bool samePicture(const Picture& a, const Picture& b) {
    // Compares pixel indices and the palette as written, not the colours shown, so a picture moved
    // onto other indices of the same colours counts as changed.
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           paletteAsWritten(a) == paletteAsWritten(b) && pixelIndices(a) == pixelIndices(b);
}

// A PNG or BMP put in a picture member's place: encoded like the picture it
// replaces. The game's own streams need not be what our encoder makes of the
// same pixels, so a picture that comes out as it was keeps its stored bytes.
Outcome encodedImage(const Plugin& filter, std::span<const uint8_t> stored,
                     std::span<const uint8_t> image, const std::string& file,
                     const std::string& label, bool nearest) {
    // The stored member is decoded with its own filter, so the new image is encoded against the
    // picture it replaces.
    OriginalPicture original;
    original.picture = decodePictureBytes(filter, stored, label);
    original.format = filter.formatName();
    original.scan = pictureScanOrder(filter, stored);
    original.name = label;
    const bool lfg = original.format == "LFG";
    // refuse gets a width and height from readImageInput and throws a Failure naming the file when
    // that size at the original's position breaks the LFG rules, or the LF2 rules for any other
    // format, or exceeds the pixel cap.
    const auto refuse = [&](uint32_t width, uint32_t height, const PngOrigin&) {
        // A negative offset is checked as 0.
        const uint64_t left = static_cast<uint64_t>(std::max(original.picture.left, 0));
        const uint64_t top = static_cast<uint64_t>(std::max(original.picture.top, 0));
        const auto problem = lfg ? authoring::lfgGeometryProblem(left, top, width, height)
                                 : authoring::lf2GeometryProblem(left, top, width, height);
        if (problem) throw Failure(file, *problem);
        // The product is taken in 64 bits: 70000 x 70000 is 4.9e9, past 32 bits; the cap is 64 x
        // 2^20 = 67,108,864 pixels.
        if (uint64_t{width} * height > kMaxEncodedPixels) {
            throw Failure(file, std::to_string(width) + " x " + std::to_string(height) +
                                    " is more pixels than replace takes (at most 64 Mi)");
        }
    };
    const LikeEncoding encoding = encodeLike(readImageInput(image, file, true, refuse).image,
                                             original, nearest, authoring::Parse::optimal, file);
    reportNearest(encoding, file, label);
    // The new bytes are decoded with the same filter, so the comparison sees the picture they
    // actually hold.
    const Picture edited = decodePictureBytes(filter, encoding.file, label);
    // Same picture: the original stored bytes stay instead of the encoder's, and the outcome is
    // marked kept.
    if (samePicture(edited, original.picture)) return {{stored.begin(), stored.end()}, true};
    return {encoding.file, false};
}

// The bytes a member gets from FILE. A picture member takes a picture file
// as it is, or a PNG or BMP encoded like it; anything else is taken as it is.
Outcome replacementBytes(const Session& session, const Archive& archive,
                         const ArchiveMember& member, const std::string& file, bool nearest) {
    const std::vector<uint8_t> bytes = readInputFile(file, limits::kMaxMemberBytes);
    const std::vector<uint8_t> stored = archive.extractToMemory(member);
    // Only a member that a picture plug-in recognises by name and bytes gets picture handling; any
    // other member takes FILE's bytes as they are.
    const Plugin* filter =
        recogniseBytes(session.plugins, PluginKind::picture, member.name, stored);
    if (filter == nullptr) return {bytes, false};
    // A FILE that any picture plug-in recognises goes in unchanged, with no check that its format
    // matches the member's.
    if (recogniseBytes(session.plugins, PluginKind::picture, file, bytes) != nullptr) {
        return {bytes, false};
    }
    if (!hasPngSignature(bytes) && !hasBmpSignature(bytes)) {
        throw Failure(file, "is neither a picture nor a PNG or BMP image, and " +
                                archive.describe(member) + " is an " + filter->formatName() +
                                " picture");
    }
    return encodedImage(*filter, stored, bytes, file, archive.describe(member), nearest);
}

// The archive's shape as the writers take it back; its names must be the
// ones the plug-in lists.
authoring::PakShape shapeOf(const Archive& archive) {
    authoring::PakShape shape;
    // readPakShape's runtime_error becomes a Failure naming the archive, so it prints like the
    // host's other problems.
    try {
        shape = authoring::readPakShape(archive.file());
    } catch (const std::runtime_error& problem) {
        throw Failure(archive.name(), problem.what());
    }
    // members is filled from archive.members() and indexed by position, so the shape read here
    // must list the same names in the same order.
    bool same = shape.names.size() == archive.members().size();
    for (size_t i = 0; same && i < shape.names.size(); ++i)
        same = shape.names[i] == archive.members()[i].name;
    if (!same) throw Failure(archive.name(), "its directory cannot be written again as it is");
    return shape;
}

void reportReplaced(const Archive& archive, const ArchiveMember& member, const std::string& file,
                    const Outcome& outcome) {
    if (isQuiet()) return;
    const std::string what = archive.describe(member);
    if (outcome.kept) {
        std::printf("%s: kept: unchanged (%s)\n", what.c_str(), printableText(file).c_str());
    } else {
        std::printf("%s: replaced by %s\n", what.c_str(), printableText(file).c_str());
    }
}

}  // namespace

int runReplace(const Session& session, const ReplaceOptions& options) {
    std::vector<Replacement> replacements;
    // All arguments are parsed before the archive is opened, so a malformed one fails early.
    for (const std::string& argument : options.replacements)
        replacements.push_back(parseReplacement(argument));
    if (!options.force && isSameFile(options.output, options.archive)) {
        throw Failure(options.output, "is the archive being read; give --force to replace it");
    }
    checkWritable(options.output, options.force);

    const NamedInput input(options.archive);
    const Archive archive(requireArchiveExtractor(session.plugins, input), input.path(),
                          DamagedArchive::refuse, input.name());
    const authoring::PakShape shape = shapeOf(archive);

    std::vector<authoring::PakMember> members;
    // Every member's bytes are copied in directory order, so members[i] pairs with
    // archive.members()[i] and untouched members are written back unchanged.
    for (const ArchiveMember& member : archive.members())
        members.push_back({member.name, archive.extractToMemory(member)});

    std::set<size_t> replaced;
    std::vector<std::pair<const ArchiveMember*, Outcome>> outcomes;
    for (const Replacement& replacement : replacements) {
        const ArchiveMember& member = memberNamed(archive, replacement.memberName);
        // Valid because memberNamed returns a reference into archive.members() itself.
        const size_t index = static_cast<size_t>(&member - archive.members().data());
        // The same member named twice, even under different names, is refused.
        if (!replaced.insert(index).second) {
            throw Failure(archive.describe(member), "is named twice; replace it once");
        }
        Outcome outcome =
            replacementBytes(session, archive, member, replacement.file, options.nearest);
        if (const auto problem = authoring::memberSizeProblem(outcome.stored.size()))
            throw Failure(replacement.file, *problem);
        members[index].bytes = outcome.stored;
        outcomes.push_back({&member, {{}, outcome.kept}});
    }

    std::vector<uint8_t> written;
    try {
        // The original layout and key are reused, so a scrambled archive stays scrambled.
        written = authoring::writePak(shape.layout, members, shape.key);
    } catch (const std::invalid_argument& refused) {
        throw Failure(options.output, refused.what());
    }
    // Nothing is written unless every replacement and the whole archive succeeded.
    writeOutputFile(options.output, written, options.force);
    // outcomes and replacements line up by index: each replacement pushes one outcome, and any
    // failure throws out of runReplace before the write.
    for (size_t i = 0; i < outcomes.size(); ++i)
        reportReplaced(archive, *outcomes[i].first, replacements[i].file, outcomes[i].second);
    if (!isQuiet())
        std::printf("%s: %zu members, %s layout\n", printableText(options.output).c_str(),
                    members.size(),
                    shape.layout == authoring::PakLayout::plain ? "plain" : "scrambled");
    return 0;
}

}  // namespace vantor::host
