#include <cstdio>
#include <map>

#include "host/archive.h"
#include "host/bmp_codec.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/input_file.h"
#include "host/interruption.h"
#include "host/member_file_name.h"
#include "host/member_selection.h"
#include "host/ordered_tasks.h"
#include "host/output_file.h"
#include "host/output_names.h"
#include "host/picture.h"
#include "host/png_codec.h"
#include "host/progress.h"
#include "host/recognition.h"
#include "host/standard_streams.h"

namespace vantor::host {

namespace {

// The PNG of a member's picture remembers where it came from.
std::vector<uint8_t> pngOf(const Plugin& filter, const Picture& picture,
                           std::span<const uint8_t> stored, const ExtractOptions& options) {
    return encodePng(picture, options.pngLevel,
                     originOf(picture, filter.formatName(), pictureScanOrder(filter, stored)));
}

class Extraction {
public:
    // Every member's own name is claimed first, in the archive's order, so
    // that a member written as stored keeps its name whatever comes after it
    // and a picture's output name gives way to it (a member title.png and a
    // picture TITLE.LFG: TITLE.LFG.png).
    Extraction(const Session& session, const ExtractOptions& options, const Archive& archive,
               const std::vector<ArchiveMember>& members, Progress& progress)
        : session_(session),
          options_(options),
          archive_(archive),
          progress_(progress),
          folder_(options.outputDir) {
        for (const ArchiveMember& member : members) {
            if (whyNoFileUnderName(member.name)) continue;
            storedNames_.emplace(&member, names_.claim(folder_, {member.name}, owner(member)));
        }
    }

    // The archive's calls happen here, on the calling thread and in order;
    // the task returned decodes and encodes a picture on a worker thread.
    // Whatever fails becomes a task that fails, so that it is reported in
    // order too.
    OrderedTasks::Task prepare(const ArchiveMember& member) {
        try {
            if (const char* refusal = whyNoFileUnderName(member.name)) {
                throw Failure(archive_.describe(member), std::string(refusal) + ", not extracted");
            }
            const OutputName& stored = storedNames_.at(&member);
            std::vector<uint8_t> bytes = archive_.extractToMemory(member);
            const Plugin* filter =
                options_.pictures == PictureOutput::asStored
                    ? nullptr
                    : recogniseBytes(session_.plugins, PluginKind::picture, member.name, bytes);
            if (filter == nullptr) {
                return [this, stored, bytes = std::move(bytes)]() mutable {
                    return writeLater(stored, std::move(bytes));
                };
            }
            return [this, filter, label = archive_.describe(member), target = pictureName(member),
                    stored, bytes = std::move(bytes)]() mutable {
                try {
                    const Picture picture = decodePictureBytes(*filter, bytes, label);
                    return writeLater(target, options_.pictures == PictureOutput::png
                                                  ? pngOf(*filter, picture, bytes, options_)
                                                  : encodeBmp(picture));
                } catch (const std::exception& failure) {
                    return keepAsStored(stored, std::move(bytes), failure.what());
                }
            };
        } catch (...) {
            return [failure = std::current_exception()]() -> OrderedTasks::Finish {
                std::rethrow_exception(failure);
            };
        }
    }

private:
    std::string owner(const ArchiveMember& member) const { return archive_.describe(member); }

    // TITLE.LFG becomes TITLE.png, unless another output of the run took
    // that name: then TITLE.LFG.png.
    OutputName pictureName(const ArchiveMember& member) {
        const std::string extension = options_.pictures == PictureOutput::png ? ".png" : ".bmp";
        return names_.claim(folder_,
                            {std::filesystem::path(member.name).stem().string() + extension,
                             member.name + extension},
                            owner(member));
    }

    OrderedTasks::Finish writeLater(const OutputName& target, std::vector<uint8_t> bytes) {
        return [this, target, bytes = std::move(bytes)] {
            stopIfInterrupted();
            writeOutputFile(target.path, bytes, options_.force);
            report(target);
        };
    }

    // A picture that does not decode is not lost: its stored bytes are
    // written under its own name, and the run still fails.
    OrderedTasks::Finish keepAsStored(const OutputName& target, std::vector<uint8_t> bytes,
                                      const std::string& problem) {
        return [this, target, bytes = std::move(bytes), problem] {
            writeOutputFile(target.path, bytes, options_.force);
            report(target);
            throw Failure("", problem + "; written as stored to " + target.path.string());
        };
    }

    void report(const OutputName& target) {
        if (target.renamed) printErrorLine("vantor: " + *target.renamed);
        progress_.report(target.path.string());
    }

    const Session& session_;
    const ExtractOptions& options_;
    const Archive& archive_;
    Progress& progress_;
    std::filesystem::path folder_;
    OutputNames names_;
    std::map<const ArchiveMember*, OutputName> storedNames_;
};

// -o -: the one member to standard output, as stored, or as a picture with
// --png or --bmp; nothing is written to disk.
int extractToStandardOutput(const Session& session, const ExtractOptions& options,
                            const Archive& archive, const std::vector<ArchiveMember>& members) {
    if (members.size() != 1) {
        throw Failure(kStandardOutputName, "takes one member: name it after the archive");
    }
    const ArchiveMember& member = members.front();
    const std::vector<uint8_t> bytes = archive.extractToMemory(member);
    const Plugin* filter = recogniseBytes(session.plugins, PluginKind::picture, member.name, bytes);
    if (filter == nullptr || options.pictures == PictureOutput::asStored) {
        writeStandardOutput(bytes, filter != nullptr);
        return 0;
    }
    const Picture picture = decodePictureBytes(*filter, bytes, archive.describe(member));
    writeStandardOutput(options.pictures == PictureOutput::png
                            ? pngOf(*filter, picture, bytes, options)
                            : encodeBmp(picture),
                        true);
    return 0;
}

}  // namespace

int runExtract(const Session& session, const ExtractOptions& options) {
    const NamedInput input(options.archive);
    const Archive archive(requireArchiveExtractor(session.plugins, input), input.path(),
                          options.keepGoing ? DamagedArchive::setAside : DamagedArchive::refuse,
                          input.name());
    int status = 0;
    if (archive.damage()) {
        reportFailure(Failure(archive.name(), *archive.damage()));
        status = 1;
    }
    const std::vector<ArchiveMember> members = selectMembers(archive, options.members);
    if (isStandardStream(options.outputDir)) {
        return extractToStandardOutput(session, options, archive, members);
    }
    makeOutputFolder(options.outputDir);

    Progress progress("extracting", members.size());
    Extraction extraction(session, options, archive, members, progress);
    const bool decodesPictures = options.pictures != PictureOutput::asStored;
    OrderedTasks tasks(decodesPictures ? options.jobs : 1, [&](const std::exception& failure) {
        reportFailure(failure);
        status = 1;
    });
    for (const ArchiveMember& member : members) {
        stopIfInterrupted();
        progress.next(member.name);
        tasks.add(extraction.prepare(member));
    }
    tasks.finishAll();
    stopIfInterrupted();
    return status;
}

}  // namespace vantor::host
