// vantor: a command-line host for the picture and archive plug-ins.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "host/commands/commands.h"
#include "host/interruption.h"
#include "host/ordered_tasks.h"
#include "host/progress.h"
#include "host/usage_error.h"
#include "host/wildcard_arguments.h"
#include "vantor/version.h"

using namespace vantor::host;

namespace {

// Shared by every command's -q flag, and applied only after parsing, through setQuiet.
bool quiet = false;

// Each command gets its own flag, and all of them write the same variable.
void addQuiet(CLI::App* command) {
    command->add_flag("-q,--quiet", quiet, "Print nothing but errors");
}

// The help text shows the value that level holds at this call, so the caller sets the default
// first.
void addPngLevel(CLI::App* command, int& level) {
    command
        ->add_option("--png-level", level,
                     "PNG compression level, 0 (fastest) to 9 (smallest) (default: " +
                         std::to_string(level) + ")")
        ->type_name("0-9")
        ->check(wholeNumberIn(0, 9));
}

// The help text shows the value jobs holds at this call, so it must already be set. The check
// refuses 0.
void addJobs(CLI::App* command, unsigned& jobs, const std::string& what) {
    command
        ->add_option("-j,--jobs", jobs,
                     what + " (default: " + std::to_string(jobs) + ", one per processor)")
        ->type_name("N")
        ->check(positiveWholeNumber());
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before parsing, so a Ctrl-C at any later point is only noted instead of killing
    // the process.
    installInterruptionHandlers();
    CLI::App app{
        "vantor: open the game's PAK archives and LFG and LF2 pictures through their "
        "plug-ins, and make new ones"};
    app.set_version_flag("--version", "vantor " VANTOR_VERSION);
    // Exactly one subcommand; giving none is a parse error, reported through reportUsageError
    // below.
    app.require_subcommand(1);
    // Paths, not options, start with a slash, also on Windows.
    app.allow_windows_style_options(false);
    // Lets options of the top-level app, such as --plugin-dir, also come after the subcommand.
    app.fallthrough();

    // Left empty when not given; openSession then chooses the folder, as the help text says.
    std::string pluginDir;
    app.add_option("--plugin-dir", pluginDir,
                   "Folder of plug-ins (default: $VANTOR_PLUGIN_DIR, else the installed folder)");

    CLI::App* plugins = app.add_subcommand("plugins", "List the loaded plug-ins and their strings");

    InfoOptions infoOptions;
    CLI::App* info = app.add_subcommand("info", "Describe pictures and archives");
    info->add_option("FILE", infoOptions.files, "Pictures or archives")->required();
    info->add_flag("--json", infoOptions.json,
                   "Print one JSON object a line, one line a file, instead of sentences");

    ListOptions list;
    CLI::App* listCommand = app.add_subcommand("list", "List the members of an archive");
    listCommand->add_option("ARCHIVE", list.archive, "The archive")->required();
    listCommand->add_flag("--json", list.json, "Print JSON instead of a table");
    listCommand->add_flag("--keep-going", list.keepGoing,
                          "List the sound members of a damaged archive (still exits 1)");

    ExtractOptions extract;
    CLI::App* extractCommand = app.add_subcommand("extract", "Extract members of an archive");
    extractCommand->add_option("ARCHIVE", extract.archive, "The archive")->required();
    extractCommand->add_option("MEMBER", extract.members, "Members to extract (default: all)");
    extractCommand->add_option(
        "-o,--output", extract.outputDir,
        "Output folder (default: .), or - to write the one member named to standard output");
    // Kept as two plain flags because extract.pictures is set only after parsing. Because of
    // excludes, giving both is a parse error.
    bool extractPng = false, extractBmp = false;
    CLI::Option* pngFlag =
        extractCommand->add_flag("--png", extractPng, "Write pictures as indexed PNG files");
    extractCommand->add_flag("--bmp", extractBmp, "Write pictures as BMP files")->excludes(pngFlag);
    addPngLevel(extractCommand, extract.pngLevel);
    extractCommand->add_flag("-f,--force", extract.force, "Replace existing files");
    extractCommand->add_flag("--keep-going", extract.keepGoing,
                             "Extract the sound members of a damaged archive (still exits 1)");
    addQuiet(extractCommand);
    // Set before addJobs so that the help shows this default.
    extract.jobs = defaultJobs();
    addJobs(extractCommand, extract.jobs, "Pictures decoded and written at once");

#if !defined(_WIN32)
    // The mount command exists only outside Windows, and its dispatch below is compiled out with
    // it.
    MountOptions mount;
    CLI::App* mountCommand =
        app.add_subcommand("mount", "Show an archive as a read-only folder, until unmounted");
    mountCommand->add_option("ARCHIVE", mount.archive, "The archive")->required();
    mountCommand->add_option("DIR", mount.folder, "An empty folder to mount it on")->required();
    mountCommand->add_flag("--png", mount.png,
                           "Also show each picture as an indexed PNG, made on first read");
    addPngLevel(mountCommand, mount.pngLevel);
#endif

    ConvertOptions convert;
    CLI::App* convertCommand = app.add_subcommand("convert", "Convert pictures to PNG or BMP");
    convertCommand
        ->add_option("PICTURE", convert.pictures, "LFG or LF2 pictures (- for standard input)")
        ->required();
    convertCommand->add_option("-o,--output", convert.output,
                               "Output file for one picture (.png or .bmp sets the format), - for "
                               "standard output, or output folder (default: beside each picture)");
    convertCommand
        ->add_option("--format", convert.format,
                     "png (indexed) or bmp, in either case (default: as the output's name "
                     "says, else png)")
        ->type_name("png|bmp")
        ->transform(oneOf({"png", "bmp"}));
    addPngLevel(convertCommand, convert.pngLevel);
    convertCommand->add_flag("-f,--force", convert.force, "Replace existing files");
    addQuiet(convertCommand);
    convert.jobs = defaultJobs();
    addJobs(convertCommand, convert.jobs, "Pictures converted at once");

    EncodeOptions encode;
    CLI::App* encodeCommand =
        app.add_subcommand("encode", "Make an LFG or LF2 picture from a PNG or BMP");
    encodeCommand
        ->add_option("IMAGE", encode.image,
                     "Indexed (palette) PNG or BMP; with --like also RGB; - for standard input")
        ->required();
    encodeCommand->add_option("-o,--output", encode.output, "OUT.lfg or OUT.lf2")->required();
    encodeCommand
        ->add_option("--format", encode.format,
                     "lfg or lf2 (default: as the PNG records, else as -o says); -o must agree")
        ->type_name("lfg|lf2")
        ->transform(oneOf({"lfg", "lf2"}));
    // Parsed into locals and copied into encode only when given, so the fields stay unset and the
    // PNG's recorded values can still win.
    std::string encodeScan;
    unsigned encodeLeft = 0, encodeTop = 0;
    CLI::Option* scanOption =
        encodeCommand
            ->add_option("--scan", encodeScan,
                         "LFG scan order: rows or columns (default: as the PNG records, else rows)")
            ->type_name("rows|columns")
            ->transform(oneOf({"rows", "columns"}));
    CLI::Option* leftOption =
        encodeCommand
            ->add_option("--left", encodeLeft,
                         "Horizontal position (LFG: a multiple of 8) (default: as the PNG "
                         "records, else 0)")
            ->type_name("N")
            ->check(wholeNumberIn(0, ~0u));
    CLI::Option* topOption =
        encodeCommand
            ->add_option("--top", encodeTop,
                         "Vertical position (default: as the PNG records, else 0)")
            ->type_name("N")
            ->check(wholeNumberIn(0, ~0u));
    // Whether --like is given decides whether encode loads the plug-ins at all; see the dispatch
    // below.
    CLI::Option* likeOption =
        encodeCommand
            ->add_option(
                "--like", encode.like,
                "An original LFG or LF2 picture: take its format, position, scan order and "
                "palette, "
                "mapping each colour of the image (indexed, RGB or RGBA PNG, or BMP) to it")
            ->type_name("ORIGINAL");
    encodeCommand
        ->add_flag("--nearest", encode.nearest,
                   "With --like: map colours not in the palette to the nearest one")
        ->needs(likeOption);
    encodeCommand->add_flag("-f,--force", encode.force, "Replace an existing file");
    addQuiet(encodeCommand);
    encodeCommand->add_flag("--fast", encode.fast,
                            "Quicker lazy matching instead of the smallest stream");

    PackOptions pack;
    CLI::App* packCommand = app.add_subcommand("pack", "Make a PAK archive from files");
    packCommand
        ->add_option("FILE", pack.files,
                     "Member files, in archive order (with --like, in any order, or one folder)")
        ->required();
    packCommand->add_option("-o,--output", pack.output, "The archive to write")->required();
    CLI::Option* plainFlag =
        packCommand->add_flag("--plain", pack.plain, "Plain layout (default: scrambled)");
    CLI::Option* keyOption =
        packCommand
            ->add_option("--key", pack.key,
                         "Key of the scrambled layout (default: derived from the members)")
            ->type_name("HEX")
            ->check(hexDigits(22))
            ->excludes(plainFlag);
    // --like excludes --plain and --key, because the layout and key come from the original
    // archive.
    packCommand
        ->add_option("--like", pack.like,
                     "Take layout, key and member order from this archive; files are matched "
                     "to its members by name")
        ->type_name("ORIGINAL.pak")
        ->excludes(plainFlag)
        ->excludes(keyOption);
    // Shown below the pack command's help, so the naming rules and key derivation are documented
    // where the options are.
    packCommand->footer(
        "Member names are the files' names.\n"
        "Scrambled layout: at least 11 files; names NAME.EXT: 1 to 8 characters other "
        "than spaces, '.', then exactly 3 characters; letters are stored in upper case, "
        "except in names with bytes of 0x80 or above, which are stored as they are and "
        "refused if they hold lower-case letters, since the listing would show those in "
        "upper case.\n"
        "Plain layout (--plain): 1 to 1024 files; names of 5 to 15 characters, each a letter, "
        "a digit or '.' (past the 72nd file, any 1 to 15 bytes).\n"
        "No two members may have the same name.\n"
        "The same files give the same archive: without --key, the scrambled layout's key is "
        "the first 11 bytes of the SHA-256 digest of, for each member in order, its name's "
        "length (4 bytes, little-endian), its name as stored, its size (4 bytes, "
        "little-endian) and its bytes. 'vantor list --json' shows an archive's key.\n"
        "--like ORIGINAL.pak: every member of the original needs a file of its name (exact, "
        "else ignoring case), and every file a member; an unchanged extraction packs back "
        "to the same bytes.");
    packCommand->add_flag("-f,--force", pack.force, "Replace an existing file");
    addQuiet(packCommand);

    ReplaceOptions replace;
    CLI::App* replaceCommand =
        app.add_subcommand("replace", "Make a copy of an archive with some members replaced");
    replaceCommand->add_option("ARCHIVE", replace.archive, "The original archive")->required();
    replaceCommand
        ->add_option("MEMBER=FILE", replace.replacements,
                     "A member (named as extract names them) and the file whose bytes it "
                     "takes; for a picture member, a PNG or BMP is encoded like the picture")
        ->required();
    replaceCommand->add_option("-o,--output", replace.output, "The archive to write")->required();
    replaceCommand->add_flag(
        "--nearest", replace.nearest,
        "Map colours not in a picture's palette to the nearest one instead of refusing them");
    replaceCommand->add_flag("-f,--force", replace.force,
                             "Replace an existing file, the original archive too");
    addQuiet(replaceCommand);
    replaceCommand->footer(
        "The new archive keeps the original's layout, key, member names and order; every "
        "member not named keeps its stored bytes. A PNG or BMP for a picture member takes the "
        "member's format, position, scan order and palette, each colour mapped exactly; a "
        "picture whose pixels come out unchanged keeps its stored bytes. An LFG or LF2 file, "
        "and any file for another member, is taken as it is.");

    // The gallery's jobs default is set before addJobs, as with extract and convert.
    GalleryOptions gallery;
    CLI::App* galleryCommand = app.add_subcommand(
        "gallery", "Write a web page showing every picture of archives or picture files");
    galleryCommand->add_option("FILE", gallery.inputs, "Archives or LFG and LF2 pictures")
        ->required();
    galleryCommand
        ->add_option("-o,--output", gallery.outputDir,
                     "Folder for index.html, the pictures as PNG and the other members")
        ->required();
    galleryCommand->add_flag("-f,--force", gallery.force, "Replace existing files");
    addQuiet(galleryCommand);
    gallery.jobs = defaultJobs();
    addJobs(galleryCommand, gallery.jobs, "Pictures decoded and written at once");

    // Copied before parsing, without the program name, for the usage-error report.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& answered) {
        // CLI11 signals --help and --version by throwing Success; app.exit prints the text and
        // returns the exit code.
        return app.exit(answered);  // --help or --version
    } catch (const CLI::ParseError& mistake) {
        // A parse mistake is reported with the raw arguments, and its exit code is returned
        // without loading any plug-in.
        return reportUsageError(app, mistake, args);
    }
    // Applied before any command runs, so every command sees the chosen quietness.
    setQuiet(quiet);
    // Because --png and --bmp exclude each other, at most one of these two lines applies.
    if (extractPng) extract.pictures = PictureOutput::png;
    if (extractBmp) extract.pictures = PictureOutput::bmp;
    // count() tells an option that was left out apart from one given as 0.
    if (scanOption->count() > 0) encode.scan = encodeScan;
    if (leftOption->count() > 0) encode.left = encodeLeft;
    if (topOption->count() > 0) encode.top = encodeTop;

    try {
#if defined(_WIN32)
        // cmd.exe hands wildcards in file arguments over as typed.
        infoOptions.files = expandFileArguments(infoOptions.files);
        // Arguments that must name a single file go through expandToOneFile instead of the list
        // expander.
        list.archive = expandToOneFile(list.archive);
        extract.archive = expandToOneFile(extract.archive);
        convert.pictures = expandFileArguments(convert.pictures);
        encode.image = expandToOneFile(encode.image);
        pack.files = expandFileArguments(pack.files);
        // Replacements have their own expander because each one is given as MEMBER=FILE.
        replace.replacements = expandReplacementFiles(replace.replacements);
        gallery.inputs = expandFileArguments(gallery.inputs);
#endif
        // Encoding without --like and packing run before the session is opened, so they work even
        // when no plug-in can be loaded.
        if (encodeCommand->parsed() && encode.like.empty()) return runEncode(nullptr, encode);
        if (packCommand->parsed()) return runPack(pack);
        // Every command from here on needs the plug-ins; a failure to open them is caught and
        // reported below.
        const Session session = openSession(pluginDir);
        if (plugins->parsed()) return runPlugins(session);
        if (info->parsed()) return runInfo(session, infoOptions);
        if (listCommand->parsed()) return runList(session, list);
        if (extractCommand->parsed()) return runExtract(session, extract);
        if (convertCommand->parsed()) return runConvert(session, convert);
#if !defined(_WIN32)
        if (mountCommand->parsed()) return runMount(session, mount);
#endif
        // Reached only with --like given, because encode without it returned above; the session is
        // passed so the original picture can be read.
        if (encodeCommand->parsed()) return runEncode(&session, encode);
        if (replaceCommand->parsed()) return runReplace(session, replace);
        if (galleryCommand->parsed()) return runGallery(session, gallery);
    } catch (const Interruption&) {
        // Interruption is not a std::exception, so it needs its own handler. endInterrupted
        // flushes the output and ends the process with 130, 143 or 1.
        endInterrupted();
    } catch (const std::exception& failure) {
        // Any other failure is reported, and the run then exits with 1.
        reportFailure(failure);
    }
    // Returned after a reported failure.
    return 1;
}
