/*
 * Builds a folder holding an HTML page plus one file per picture or archive member, taken from
 * command-line inputs that are either single picture files or archives. runGallery opens every
 * input and checks the page's path before anything is written. It then claims every stored member
 * name, so later PNG names cannot take them. Each entry's bytes go through Gallery::prepare into
 * OrderedTasks, and each finished task writes its file and fills in the entry. Failures are
 * recorded on the entry and reported, and they turn the exit status to 1 without stopping the run.
 * The page is generated last, from the sections the tasks filled in.
 */
#include <filesystem>
#include <map>
#include <memory>

#include "frame/format_limits.h"
#include "host/archive.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/gallery_page.h"
#include "host/input_file.h"
#include "host/interruption.h"
#include "host/member_file_name.h"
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

namespace fs = std::filesystem;

constexpr const char* kPageName = "index.html";

// The PNG compression level extract and convert use by default: the page's
// pictures are the same files they write.
constexpr int kPngLevel = 6;

// One member or picture file on its way to the page: read on the calling
// thread (the archive plug-in's calls stay in order there), decoded and
// encoded on a worker, written and entered in the page on the calling thread.
class Gallery {
public:
    Gallery(const Session& session, const GalleryOptions& options, Progress& progress)
        : session_(session), options_(options), progress_(progress), folder_(options.outputDir) {
        // The page's name is claimed before any member's, so no member or picture can be handed
        // the page's file name.
        names_.claim(folder_, {kPageName}, kPageName);
    }

    // Every stored name of a section is claimed before any picture's PNG
    // name, as extract does, so a member keeps its own name.
    void claimStoredNames(const std::vector<std::string>& names, const std::string& owner) {
        for (const std::string& name : names) {
            // A name that cannot become a file gets no claim here; prepare later finds no stored
            // entry for it and reports why.
            if (whyNoFileUnderName(name)) continue;
            // The key joins the section title and the member name with a newline, so the same
            // member name in two sections gets separate claims.
            storedNames_.emplace(owner + '\n' + name,
                                 names_.claim(folder_, {name}, owner + ": " + name));
        }
    }

    // The returned task captures the entry by reference, so the section vectors must not grow or
    // move until every task has finished. The size is recorded before the bytes are moved into the
    // task.
    OrderedTasks::Task prepare(GalleryEntry& entry, const std::string& owner,
                               const std::string& label, std::vector<uint8_t> bytes) {
        entry.size = bytes.size();
        const auto stored = storedNames_.find(owner + '\n' + entry.name);
        if (stored == storedNames_.end()) {
            // The problem is set on the entry now, so the page shows it even though the failure
            // itself is raised only when the task runs.
            entry.problem = std::string(whyNoFileUnderName(entry.name)) + ", not written";
            return [label, problem = entry.problem]() -> OrderedTasks::Finish {
                throw Failure(label, problem);
            };
        }
        const Plugin* filter =
            recogniseBytes(session_.plugins, PluginKind::picture, entry.name, bytes);
        if (filter == nullptr) {
            // No picture plug-in recognises the bytes, so they are written unchanged under the
            // member's stored name.
            return [this, &entry, target = stored->second, bytes = std::move(bytes)]() mutable {
                return writeLater(entry, target, std::move(bytes));
            };
        }
        // The capture initialisers run inside prepare, so the PNG name is claimed on the calling
        // thread in input order, not on a worker. The stored name is kept for the fallback.
        return [this, &entry, filter, label, target = pictureName(entry.name, owner),
                stored = stored->second,
                bytes = std::move(bytes)]() mutable -> OrderedTasks::Finish {
            try {
                const Picture picture = decodePictureBytes(*filter, bytes, label);
                const std::string scan = pictureScanOrder(*filter, bytes);
                std::vector<uint8_t> png =
                    encodePng(picture, kPngLevel, originOf(picture, filter->formatName(), scan));
                GalleryPicture facts{filter->formatName(), scan,          picture.left,
                                     picture.top,          picture.width, picture.height,
                                     picture.palette};
                // The picture facts reach the entry only in this finishing step, just before the
                // PNG is written.
                return [this, &entry, target, png = std::move(png), facts = std::move(facts)] {
                    entry.picture = facts;
                    write(entry, target, png);
                };
            } catch (const std::exception& failure) {
                // Any decode or encode error falls back to writing the original bytes under their
                // stored name.
                return keepAsStored(entry, stored, std::move(bytes), failure.what());
            }
        };
    }

private:
    OutputName pictureName(const std::string& name, const std::string& owner) {
        // The first candidate drops the extension and the second keeps it: "A.PIC" becomes
        // "A.png", or "A.PIC.png" if "A.png" is already claimed.
        return names_.claim(folder_, {fs::path(name).stem().string() + ".png", name + ".png"},
                            owner + ": " + name);
    }

    void write(GalleryEntry& entry, const OutputName& target, std::span<const uint8_t> bytes) {
        // Checking before each write lets an interruption stop the run between files.
        stopIfInterrupted();
        writeOutputFile(target.path, bytes, options_.force);
        // Only the bare file name is kept, because the page links to files relative to its own
        // folder.
        entry.file = target.path.filename().string();
        if (target.renamed) printErrorLine("vantor: " + *target.renamed);
        progress_.report(target.path.string());
    }

    OrderedTasks::Finish writeLater(GalleryEntry& entry, const OutputName& target,
                                    std::vector<uint8_t> bytes) {
        return [this, &entry, target, bytes = std::move(bytes)] { write(entry, target, bytes); };
    }

    // A picture that does not decode is shown with the reason and linked to
    // its stored bytes; the run still fails.
    OrderedTasks::Finish keepAsStored(GalleryEntry& entry, const OutputName& target,
                                      std::vector<uint8_t> bytes, const std::string& problem) {
        // The problem is set and the stored bytes are written before the throw, so the page links
        // the raw file and shows the reason while the run still counts a failure.
        return [this, &entry, target, bytes = std::move(bytes), problem] {
            entry.problem = problem;
            write(entry, target, bytes);
            throw Failure("", problem + "; written as stored to " + target.path.string());
        };
    }

    // The session and options are held by reference and must outlive the Gallery.
    const Session& session_;
    const GalleryOptions& options_;
    Progress& progress_;
    fs::path folder_;
    OutputNames names_;
    // Keys are title, newline, member name, as built in claimStoredNames.
    std::map<std::string, OutputName> storedNames_;
};

// What one command-line input holds: an archive's members, or one picture.
struct Input {
    // The member list is taken once, and its order is the order of the section's entries; the two
    // are matched by index.
    std::unique_ptr<NamedInput> named;
    std::unique_ptr<Archive> archive;  // null for a picture
    std::vector<ArchiveMember> members;
};

GalleryEntry entryNamed(const std::string& name) {
    GalleryEntry entry;
    entry.name = name;
    return entry;
}

}  // namespace

// Returns 0 only when no input, member or task reported a failure.
int runGallery(const Session& session, const GalleryOptions& options) {
    int status = 0;
    // Failures are reported and counted but never stop the loop; the tasks use the same handler.
    const auto fail = [&status](const std::exception& failure) {
        reportFailure(failure);
        status = 1;
    };
    // Every input is opened, and the page checked, before anything is written.
    const fs::path page = fs::path(options.outputDir) / kPageName;
    // The page is checked first, so an unwritable page fails the run before any input is opened or
    // any file is written.
    checkWritable(page, options.force);
    std::vector<Input> inputs;
    std::vector<GallerySection> sections;
    for (const std::string& argument : options.inputs) {
        Input input{std::make_unique<NamedInput>(argument), nullptr, {}};
        const fs::path& path = input.named->path();
        // Whatever no picture plug-in recognises is treated as an archive.
        if (recogniseFile(session.plugins, PluginKind::picture, path, input.named->name()) ==
            nullptr) {
            input.archive =
                std::make_unique<Archive>(requireArchiveExtractor(session.plugins, *input.named),
                                          path, DamagedArchive::setAside, input.named->name());
            // A damaged archive is reported, but its readable members are still listed and
            // written.
            if (input.archive->damage()) fail(Failure(argument, *input.archive->damage()));
            input.members = input.archive->members();
        }
        GallerySection section{input.named->name(), {}};
        if (input.archive) {
            for (const ArchiveMember& member : input.members)
                section.entries.push_back(entryNamed(member.name));
        } else {
            // A single picture's section holds one entry, named after the argument's file name.
            section.entries.push_back(entryNamed(fs::path(argument).filename().string()));
        }
        sections.push_back(std::move(section));
        inputs.push_back(std::move(input));
    }
    // The folder is created only once every input has opened.
    makeOutputFolder(options.outputDir);

    size_t total = 0;
    for (const GallerySection& section : sections) total += section.entries.size();
    Progress progress("writing", total);
    Gallery gallery(session, options, progress);
    // Every section's stored names are claimed before any task runs, so PNG names claimed later
    // give way to them.
    for (size_t i = 0; i < sections.size(); ++i) {
        std::vector<std::string> names;
        for (const GalleryEntry& entry : sections[i].entries) names.push_back(entry.name);
        gallery.claimStoredNames(names, sections[i].title);
    }
    {
        OrderedTasks tasks(options.jobs, fail);
        for (size_t i = 0; i < sections.size(); ++i) {
            const Input& input = inputs[i];
            GallerySection& section = sections[i];
            for (size_t m = 0; m < section.entries.size(); ++m) {
                stopIfInterrupted();
                GalleryEntry& entry = section.entries[m];
                progress.next(entry.name);
                try {
                    std::vector<uint8_t> bytes =
                        input.archive ? input.archive->extractToMemory(input.members[m])
                                      : readInputFile(input.named->path().string(),
                                                      limits::kMaxPictureFileBytes);
                    const std::string label =
                        input.archive ? input.archive->describe(input.members[m]) : section.title;
                    tasks.add(gallery.prepare(entry, section.title, label, std::move(bytes)));
                } catch (const std::exception& failure) {
                    // An entry whose bytes could not be read gets no task; the page shows the
                    // reason.
                    entry.problem = failure.what();
                    fail(failure);
                }
            }
        }
        // finishAll waits until every queued task has run and its finishing step has been applied.
        tasks.finishAll();
    }
    stopIfInterrupted();
    const std::string html = galleryPage(sections);
    // The page text is written as raw bytes by viewing the string's storage as unsigned bytes.
    writeOutputFile(page, std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size()),
                    options.force);
    progress.report(page.string());
    return status;
}

}  // namespace vantor::host
