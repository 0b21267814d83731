// The vantor commands. Each takes its parsed options, does its job through
// the loaded plug-ins, and answers the exit status; problems with one input
// are reported as they happen and make the status non-zero.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/plugin.h"

namespace vantor::host {

struct Session {
    std::vector<Plugin> plugins;
    std::vector<std::string> skipped;
};

// Loads the plug-ins of the folder the option, the environment or the
// installation names; fails when there are none.
Session openSession(const std::string& pluginDirOption);

int runPlugins(const Session& session);

struct InfoOptions {
    std::vector<std::string> files;
    bool json = false;  // one JSON object a line, one line a file
};
int runInfo(const Session& session, const InfoOptions& options);

struct ListOptions {
    std::string archive;
    bool json = false;
    bool keepGoing = false;  // list the sound members of a damaged archive
};
int runList(const Session& session, const ListOptions& options);

// How extract writes the members a picture filter recognises.
enum class PictureOutput { asStored, png, bmp };

struct ExtractOptions {
    std::string archive;
    std::vector<std::string> members;  // empty: all
    std::string outputDir = ".";       // "-": the one member's bytes to standard output
    PictureOutput pictures = PictureOutput::asStored;
    int pngLevel = 6;
    bool force = false;
    bool keepGoing = false;  // extract the sound members of a damaged archive
    // Pictures decoded and encoded at once; the archive's own calls stay on
    // one thread, in order.
    unsigned jobs = 1;
};
int runExtract(const Session& session, const ExtractOptions& options);

struct ConvertOptions {
    std::vector<std::string> pictures;
    std::string output;  // a file for one picture, else a folder; empty: beside each input
    std::string format;  // empty: as the output's name says, else PNG where available
    int pngLevel = 6;
    bool force = false;
    unsigned jobs = 1;  // pictures converted at once
};
int runConvert(const Session& session, const ConvertOptions& options);

// Format, position and scan order left unset come from the PNG's origin
// chunks, else default to the output's extension, 0,0 and rows.
struct EncodeOptions {
    std::string image;
    std::string output;
    std::string format;  // "lfg" or "lf2"; empty: as the PNG records, else as -o says
    std::optional<std::string> scan;
    std::optional<unsigned> left;
    std::optional<unsigned> top;
    // An original picture giving format, position, scan order and palette;
    // the image's colours are mapped to that palette.
    std::string like;
    bool nearest = false;  // colours not in that palette take the nearest one
    bool force = false;
    bool fast = false;  // the lazy parse instead of the smallest stream
};
// `session` is needed with --like only, else may be null.
int runEncode(const Session* session, const EncodeOptions& options);

struct PackOptions {
    std::vector<std::string> files;  // or, with like, one folder of them
    std::string output;
    bool plain = false;
    std::string key;   // 22 hex digits; empty: derived from the members
    std::string like;  // an archive whose layout, key and member order to take
    bool force = false;
};
int runPack(const PackOptions& options);

// A new archive like ARCHIVE with the named members' bytes replaced: the
// same layout, key, names and order, every other member stored as it was.
struct ReplaceOptions {
    std::string archive;
    std::vector<std::string> replacements;  // MEMBER=FILE
    std::string output;
    bool nearest = false;  // colours not in a picture's palette take the nearest one
    bool force = false;    // also needed to write over the archive itself
};
int runReplace(const Session& session, const ReplaceOptions& options);

// The archive as a read-only folder, until unmounted (Linux only). With
// png, each picture member also appears as the PNG `extract --png` writes.
struct MountOptions {
    std::string archive;
    std::string folder;  // an empty folder
    bool png = false;
    int pngLevel = 6;
};
int runMount(const Session& session, const MountOptions& options);

// A page of every member of the archives and every picture given, with the
// pictures as PNG beside it and the other members as stored.
struct GalleryOptions {
    std::vector<std::string> inputs;  // archives and pictures, in the page's order
    std::string outputDir;
    bool force = false;
    unsigned jobs = 1;  // pictures decoded and written at once
};
int runGallery(const Session& session, const GalleryOptions& options);

// Reports one failure as "vantor: FILE: problem" on stderr.
void reportFailure(const std::exception& failure);

}  // namespace vantor::host
