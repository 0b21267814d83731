#include <algorithm>
#include <cctype>
#include <cstdio>

#include "host/bmp_codec.h"
#include "host/commands/commands.h"
#include "host/failure.h"
#include "host/file_header.h"
#include "host/interruption.h"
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

// Where the outputs go and in which format, settled before any work.
struct Destination {
    std::string format;
    bool standardOutput = false;
    fs::path file;    // one picture to this file
    fs::path folder;  // else each picture named after its input, here or beside it

    static Destination besideInputs(std::string format) {
        return {std::move(format), false, {}, {}};
    }
    static Destination toStandardOutput(std::string format) {
        return {std::move(format), true, {}, {}};
    }
    static Destination toFile(std::string format, fs::path file) {
        return {std::move(format), false, std::move(file), {}};
    }
    static Destination toFolder(std::string format, fs::path folder) {
        return {std::move(format), false, {}, std::move(folder)};
    }
};

const char* defaultFormat() { return "png"; }

// The format an output's name asks for: "png", "bmp", or "" when the name
// says nothing. A picture name convert does not write is refused.
std::string formatNamedBy(const fs::path& output) {
    const fs::path last = output.has_filename() ? output : output.parent_path();
    std::string extension = last.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png" || extension == ".bmp") return extension.substr(1);
    if (extension == ".lfg" || extension == ".lf2") {
        throw Failure(output.string(), "convert writes PNG or BMP: name the output .png or .bmp");
    }
    return "";
}

// -o FILE.png or FILE.bmp: that format, which --format may only repeat.
// Several pictures, or -o FOLDER/, or an existing folder: into that folder.
Destination destinationOf(const ConvertOptions& options) {
    const bool several = options.pictures.size() > 1;
    const std::string chosen = options.format.empty() ? defaultFormat() : options.format;
    if (options.output.empty()) return Destination::besideInputs(chosen);
    if (isStandardStream(options.output)) {
        if (several) throw Failure(kStandardOutputName, "can take only one picture");
        return Destination::toStandardOutput(chosen);
    }
    const fs::path output = options.output;
    const std::string named = formatNamedBy(output);
    if (!named.empty()) {
        if (several || !output.has_filename()) {
            throw Failure(options.output,
                          "is named as a picture file, not a folder (several pictures need an "
                          "output folder)");
        }
        if (!options.format.empty() && options.format != named) {
            throw Failure(options.output,
                          "is named ." + named + " but --format asks for " + options.format);
        }
        return Destination::toFile(named, output);
    }
    if (!several && output.has_filename() && !fs::is_directory(output)) {
        return Destination::toFile(chosen, output);
    }
    makeOutputFolder(output);
    return Destination::toFolder(chosen, output);
}

// Each input's output, settled for all of them before any is written: T.LFG
// becomes T.png, unless another input of the run took that name (a/T.LFG and
// b/T.LFG into one folder, or T.LFG and t.lfg where the folder ignores case):
// then T.LFG.png, then T~2.png.
std::vector<OutputName> targetsFor(const Destination& destination,
                                   const std::vector<std::string>& inputs) {
    std::vector<OutputName> targets;
    OutputNames names;
    for (const std::string& input : inputs) {
        if (destination.standardOutput) {
            targets.push_back({});
        } else if (!destination.file.empty()) {
            targets.push_back({destination.file, std::nullopt});
        } else {
            const fs::path from = input;
            const std::string extension = "." + destination.format;
            targets.push_back(names.claim(
                destination.folder.empty() ? from.parent_path() : destination.folder,
                {from.stem().string() + extension, from.filename().string() + extension}, input));
        }
    }
    return targets;
}

// A picture with what its PNG records of it beside the decoded pixels.
struct Decoded {
    const Plugin* filter;
    Picture picture;
    std::string scan;
};

Decoded decodeStandardInput(const Session& session, const std::vector<uint8_t>& bytes) {
    const Plugin* filter = recogniseBytes(session.plugins, PluginKind::picture, "-", bytes);
    if (filter == nullptr) {
        throw Failure(kStandardInputName, "not a picture any plug-in recognises");
    }
    return {filter, decodePictureBytes(*filter, bytes, kStandardInputName),
            pictureScanOrder(*filter, bytes)};
}

Decoded decodeFile(const Plugin& filter, const std::string& input) {
    return {&filter, decodePictureFile(filter, input), pictureScanOrder(filter, input)};
}

// Recognition, decoding and encoding, on a worker thread; writing the file
// and reporting it are left to the calling thread, in the order of the inputs.
OrderedTasks::Finish convert(const Session& session, const ConvertOptions& options,
                             const Destination& destination, const std::string& input,
                             const OutputName& target, const std::vector<uint8_t>& standardInput,
                             Progress& progress) {
    if (!destination.standardOutput) checkWritable(target.path, options.force);
    const Decoded decoded = isStandardStream(input)
                                ? decodeStandardInput(session, standardInput)
                                : decodeFile(requirePictureFilter(session.plugins, input), input);
    std::vector<uint8_t> bytes =
        destination.format == "bmp"
            ? encodeBmp(decoded.picture)
            : encodePng(decoded.picture, options.pngLevel,
                        originOf(decoded.picture, decoded.filter->formatName(), decoded.scan));
    if (destination.standardOutput) {
        return [bytes = std::move(bytes)] {
            stopIfInterrupted();
            writeStandardOutput(bytes, true);
        };
    }
    return [&options, &progress, target, bytes = std::move(bytes)] {
        stopIfInterrupted();
        writeOutputFile(target.path, bytes, options.force);
        if (target.renamed) printErrorLine("vantor: " + *target.renamed);
        progress.report(target.path.string());
    };
}

}  // namespace

int runConvert(const Session& session, const ConvertOptions& options) {
    const bool readsStandardInput = std::find_if(options.pictures.begin(), options.pictures.end(),
                                                 isStandardStream) != options.pictures.end();
    if (readsStandardInput && options.pictures.size() > 1) {
        throw Failure(kStandardInputName, "can only be the one picture converted");
    }
    if (readsStandardInput && options.output.empty()) {
        throw Failure(kStandardInputName, "has no name to write beside: give -o FILE, or -o -");
    }
    const Destination destination = destinationOf(options);
    const std::vector<OutputName> targets = targetsFor(destination, options.pictures);
    const std::vector<uint8_t> standardInput =
        readsStandardInput ? readStandardInput() : std::vector<uint8_t>{};

    Progress progress("converting", options.pictures.size());
    int status = 0;
    OrderedTasks tasks(options.jobs, [&](const std::exception& failure) {
        reportFailure(failure);
        status = 1;
    });
    for (size_t i = 0; i < options.pictures.size(); ++i) {
        stopIfInterrupted();
        const std::string& input = options.pictures[i];
        progress.next(input);
        tasks.add([&, input, target = targets[i]] {
            return convert(session, options, destination, input, target, standardInput, progress);
        });
    }
    tasks.finishAll();
    stopIfInterrupted();
    return status;
}

}  // namespace vantor::host
