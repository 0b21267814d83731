#include <cstdio>
#include <random>
#include <set>

#include "host/archive.h"
#include "host/bmp_codec.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/input_file.h"
#include "host/interruption.h"
#include "host/member_file_name.h"
#include "host/member_selection.h"
#include "host/ordered_tasks.h"
#include "host/output_file.h"
#include "host/picture.h"
#include "host/png_codec.h"
#include "host/progress.h"
#include "host/recognition.h"
#include "host/standard_streams.h"
#include "pak/safe_member_name.h"

namespace vantor::host {

namespace {

// A private folder inside the output folder where the archive plug-in writes
// members; each is moved into place once complete, so a failed extraction
// leaves no partial file behind.
class StagingFolder {
public:
    explicit StagingFolder(const std::filesystem::path& parent) {
        std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            auto candidate = parent / (".vantor-extract-" + std::to_string(random() % 1000000000));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
            if (error && error != std::errc::file_exists)
                throw Failure(parent.string(), fileProblem(error));
        }
        if (path_.empty()) throw Failure(parent.string(), "cannot create a working folder");
    }
    ~StagingFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class Extraction {
public:
    Extraction(const Session& session, const ExtractOptions& options, const Archive& archive,
               Progress& progress)
        : session_(session),
          options_(options),
          archive_(archive),
          progress_(progress),
          folder_(options.outputDir),
          staging_(folder_) {}

    // The archive's calls happen here, on the calling thread and in order;
    // the task returned decodes and encodes a picture on a worker thread.
    // Whatever fails becomes a task that fails, so that it is reported in
    // order too.
    OrderedTasks::Task prepare(const ArchiveMember& member) {
        try {
            if (!pak::isSafeMemberName(member.name.c_str(), member.name.size())) {
                throw Failure(archive_.describe(member), "unsafe member name, not extracted");
            }
            if (options_.pictures == PictureOutput::asStored) return extractAsStored(member);
            std::vector<uint8_t> bytes = archive_.extractToMemory(member);
            const Plugin* filter =
                recogniseBytes(session_.plugins, PluginKind::picture, member.name, bytes);
            if (filter == nullptr) {
                return [this, target = folder_ / member.name, bytes = std::move(bytes)] {
                    return writeLater(target, bytes);
                };
            }
            return [this, filter, label = archive_.describe(member),
                    target = folder_ / pictureName(member), stored = folder_ / member.name,
                    bytes = std::move(bytes)]() mutable {
                try {
                    const Picture picture = decodePictureBytes(*filter, bytes, label);
                    return writeLater(target, options_.pictures == PictureOutput::png
                                                  ? encodePng(picture, options_.pngLevel)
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
    // Run on the calling thread: with stored members nothing runs on workers.
    OrderedTasks::Task extractAsStored(const ArchiveMember& member) {
        const auto target = folder_ / member.name;
        archive_.extractToFolder(member, staging_.path());
        moveIntoPlace(staging_.path() / member.name, target, options_.force);
        return [this, target] { return OrderedTasks::Finish([this, target] { report(target); }); };
    }

    // TITLE.LFG becomes TITLE.png, unless another member took that name.
    std::string pictureName(const ArchiveMember& member) {
        const std::string extension = options_.pictures == PictureOutput::png ? ".png" : ".bmp";
        std::string name = std::filesystem::path(member.name).stem().string() + extension;
        if (!pictureNames_.insert(name).second) name = member.name + extension;
        return name;
    }

    OrderedTasks::Finish writeLater(const std::filesystem::path& target,
                                    std::vector<uint8_t> bytes) {
        return [this, target, bytes = std::move(bytes)] {
            stopIfInterrupted();
            writeOutputFile(target, bytes, options_.force);
            report(target);
        };
    }

    // A picture that does not decode is not lost: its stored bytes are
    // written under its own name, and the run still fails.
    OrderedTasks::Finish keepAsStored(const std::filesystem::path& target,
                                      std::vector<uint8_t> bytes, const std::string& problem) {
        return [this, target, bytes = std::move(bytes), problem] {
            writeOutputFile(target, bytes, options_.force);
            report(target);
            throw Failure("", problem + "; written as stored to " + target.string());
        };
    }

    void report(const std::filesystem::path& target) { progress_.report(target.string()); }

    const Session& session_;
    const ExtractOptions& options_;
    const Archive& archive_;
    Progress& progress_;
    std::filesystem::path folder_;
    StagingFolder staging_;
    std::set<std::string> pictureNames_;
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
                            ? encodePng(picture, options.pngLevel)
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
    std::error_code error;
    std::filesystem::create_directories(options.outputDir, error);
    if (error) throw Failure(options.outputDir, "cannot create the folder: " + error.message());

    Progress progress("extracting", members.size());
    Extraction extraction(session, options, archive, progress);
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
