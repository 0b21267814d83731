// vantor run as a user runs it, on files the authoring library makes.
#include <gtest/gtest.h>

#include <random>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "authoring/reference_dib.h"
#include "host/png_codec.h"
#include "tests/host/run_vantor.h"
#include "tests/support/plugin_library.h"
#include "tests/support/temp_dir.h"
#include "vantor/version.h"

namespace vantor {
namespace {

using authoring::Lf2Image;
using authoring::LfgImage;
using authoring::PakMember;

// Builds a seeded LFG picture, so the same arguments always give the same image and expectations
// can be rebuilt from it. Each palette component is random() % 16, so it lies in 0..15. Most
// pixels are i / 7 % 16, which gives runs of seven equal indices: i = 0..6 give 0, 7..13 give 1,
// and i = 112 wraps back to 0. About one pixel in five is replaced by a random index 0..15.
LfgImage lfgPicture(uint32_t width, uint32_t height, authoring::ScanOrder scan, unsigned seed) {
    std::mt19937 random(seed);
    LfgImage image;
    // Fills every palette entry LfgImage holds, whatever that count is.
    for (auto& c : image.palette) {
        c = {static_cast<uint8_t>(random() % 16), static_cast<uint8_t>(random() % 16),
             static_cast<uint8_t>(random() % 16)};
    }
    image.width = width;
    image.height = height;
    image.scan = scan;
    for (uint32_t i = 0; i < width * height; ++i) {
        image.pixels.push_back(
            static_cast<uint8_t>(random() % 5 == 0 ? random() % 16 : i / 7 % 16));
    }
    return image;
}

// Builds a seeded LF2 picture with `colors` random 8-bit palette entries and uniformly random
// indices below `colors`. `colors` must be at least 1, because each pixel is taken modulo it.
Lf2Image lf2Picture(uint32_t width, uint32_t height, size_t colors, unsigned seed) {
    std::mt19937 random(seed);
    Lf2Image image;
    for (size_t i = 0; i < colors; ++i) {
        image.palette.push_back({static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                 static_cast<uint8_t>(random())});
    }
    image.width = width;
    image.height = height;
    for (uint32_t i = 0; i < width * height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(random() % colors));
    }
    return image;
}

// Copies the characters as bytes, with no terminating zero.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The run, read, write, exists and dir helpers used below come from test::VantorInFolder.
class VantorCli : public test::VantorInFolder {
protected:
    // Decodes the bytes of the named file in the test folder as an indexed PNG.
    host::IndexedImage readPng(const std::string& name) {
        return host::decodeIndexedPng(read(name), name);
    }

    // The PNG holds the picture's indices and its palette at 8 bits a component.
    void expectPng(const std::string& name, uint32_t width, uint32_t height,
                   const std::vector<uint8_t>& indices,
                   const std::vector<authoring::Rgb8>& palette) {
        // Tags any failure below with the PNG's name, since one test checks several files.
        SCOPED_TRACE(name);
        const host::IndexedImage png = readPng(name);
        EXPECT_EQ(png.width, width);
        EXPECT_EQ(png.height, height);
        EXPECT_EQ(png.indices, indices);
        // Asserted rather than expected, so the loop below never indexes past the decoded palette.
        ASSERT_EQ(png.palette.size(), palette.size());
        for (size_t i = 0; i < palette.size(); ++i) {
            const auto& c = palette[i];
            EXPECT_EQ(png.palette[i], (host::Rgb{c.red, c.green, c.blue})) << "colour " << i;
        }
    }

    // The LFG palette is Rgb4, so each entry is widened to Rgb8 before the comparison.
    void expectPngOf(const std::string& name, const LfgImage& image) {
        std::vector<authoring::Rgb8> palette;
        for (const authoring::Rgb4& c : image.palette) palette.push_back(authoring::widened(c));
        expectPng(name, image.width, image.height, image.pixels, palette);
    }

    // The LF2 palette is already Rgb8 and is compared as it stands.
    void expectPngOf(const std::string& name, const Lf2Image& image) {
        expectPng(name, image.width, image.height, image.pixels, image.palette);
    }
};

// Runs one chain through the CLI: convert to PNG, encode back, pack, list and extract as PNG. The
// results are compared with the images first authored, so every step has to keep indices and
// palettes intact.
TEST_F(VantorCli, EncodePackListExtractReproducesIndicesAndPalettes) {
    // The four pictures cover both LFG scan orders, an LF2 width that is not a multiple of four
    // with a full 256-colour palette, and a small 5-colour LF2.
    const LfgImage rows = lfgPicture(64, 30, authoring::ScanOrder::rows, 1);
    const LfgImage columns = lfgPicture(40, 25, authoring::ScanOrder::columns, 2);
    const Lf2Image padded = lf2Picture(37, 20, 256, 3);
    const Lf2Image small = lf2Picture(12, 9, 5, 4);
    write("rows.lfg", authoring::writeLfg(rows));
    write("columns.lfg", authoring::writeLfg(columns));
    write("padded.lf2", authoring::writeLf2(padded));
    write("small.lf2", authoring::writeLf2(small));

    // Pictures to PNG, PNG back to pictures with the encoder, into an archive.
    ASSERT_EQ(run({"convert", "rows.lfg", "columns.lfg", "padded.lf2", "small.lf2"}).status, 0);
    // Convert names each PNG after its source (rows.lfg becomes rows.png). Each PNG is then
    // re-encoded to a new member name. columns.png must be encoded with the columns scan so that
    // MAP.LFG matches the picture it came from.
    const struct {
        const char* png;
        const char* out;
        const char* scan;
    } encodes[] = {{"rows.png", "TITLE.LFG", "rows"},
                   {"columns.png", "MAP.LFG", "columns"},
                   {"padded.png", "FACE.LF2", "rows"},
                   {"small.png", "ICON.LF2", "rows"}};
    // Five members: the plain layout (the scrambled one needs at least eleven).
    std::vector<std::string> pack = {"pack", "--plain", "-o", "game.pak"};
    // Each encode has to succeed before its output is added to the pack arguments. On failure, the
    // CLI's stderr is printed.
    for (const auto& e : encodes) {
        const auto encoded = run({"encode", e.png, "-o", e.out, "--scan", e.scan});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        pack.push_back(e.out);
    }
    // A member that is not a picture, to check that extract copies it byte for byte even with
    // --png.
    write("notes.txt", bytesOf("not a picture\n"));
    pack.push_back("notes.txt");
    const auto packed = run(pack);
    ASSERT_EQ(packed.status, 0) << packed.err;

    // The list output is only searched for each name; its layout is not checked here.
    const auto listed = run({"list", "game.pak"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    for (const char* name : {"TITLE.LFG", "MAP.LFG", "FACE.LF2", "ICON.LF2", "notes.txt"}) {
        EXPECT_NE(listed.out.find(name), std::string::npos) << name;
    }

    // With --png, picture members come out under their stem with a .png extension (TITLE.LFG
    // becomes out/TITLE.png). Other members come out unchanged.
    const auto extracted = run({"extract", "game.pak", "-o", "out", "--png"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    expectPngOf("out/TITLE.png", rows);
    expectPngOf("out/MAP.png", columns);
    expectPngOf("out/FACE.png", padded);
    expectPngOf("out/ICON.png", small);
    EXPECT_EQ(read("out/notes.txt"), bytesOf("not a picture\n"));
    // Only the PNG is written for a picture, not the member in its stored format as well.
    EXPECT_FALSE(exists("out/TITLE.LFG")) << "pictures are written as PNG only";
}

// Runs each test once per archive layout: the parameter true means plain and false means
// scrambled.
class VantorArchives : public VantorCli, public testing::WithParamInterface<bool> {
protected:
    bool plain() const { return GetParam(); }

    // Twelve members: the scrambled layout needs at least eleven.
    std::vector<PakMember> members() const {
        // The fixed seed makes every call return the same twelve members, so the test can call
        // members() again instead of keeping a copy. Names run MEMBER10.BIN to MEMBER21.BIN, and
        // sizes are 0..2999 bytes, so a member may be empty.
        std::vector<PakMember> m;
        std::mt19937 random(9);
        for (int i = 0; i < 12; ++i) {
            std::vector<uint8_t> bytes(random() % 3000);
            for (auto& b : bytes) b = static_cast<uint8_t>(random());
            m.push_back({"MEMBER" + std::to_string(10 + i) + ".BIN", bytes});
        }
        return m;
    }

    // Builds the archive from the same members, in the layout the parameter chooses.
    std::vector<uint8_t> archive() const {
        return plain() ? authoring::writePlainPak(members())
                       : authoring::writeScrambledPak(members());
    }
};

TEST_P(VantorArchives, ListAndExtractGiveWhatWasPacked) {
    write("a.pak", archive());
    const auto json = run({"list", "a.pak", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const PakMember& m : members()) {
        // The JSON is matched as exact text, including spacing. The position value after this
        // prefix is not checked.
        const std::string entry = "{\"name\": \"" + m.name + "\", \"position\": ";
        const size_t at = json.out.find(entry);
        ASSERT_NE(at, std::string::npos) << m.name;
        const std::string size = "\"size\": " + std::to_string(m.bytes.size()) + "}";
        // Requires the size field to be the last one in this member's object. The size text must
        // start at first '}' after `at` minus size.size() plus 1. Example: with the brace at 100
        // and a 12-character size string, the match must start at 89. A match found in a later
        // entry fails the equality.
        EXPECT_EQ(json.out.find(size, at), json.out.find('}', at) - size.size() + 1) << m.name;
    }

    // With no member names given, extract writes every member.
    const auto all = run({"extract", "a.pak", "-o", "all"});
    ASSERT_EQ(all.status, 0) << all.err;
    for (const PakMember& m : members()) EXPECT_EQ(read("all/" + m.name), m.bytes) << m.name;

    // MEMBER13.BIN and MEMBER20.BIN are members()[3] and members()[10], because names start at 10.
    // --png leaves non-picture members unchanged.
    const auto some =
        run({"extract", "a.pak", "MEMBER13.BIN", "MEMBER20.BIN", "-o", "some", "--png"});
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(read("some/MEMBER13.BIN"), members()[3].bytes);
    EXPECT_EQ(read("some/MEMBER20.BIN"), members()[10].bytes);
    // A member that was not named is not extracted.
    EXPECT_FALSE(exists("some/MEMBER10.BIN"));

    // The whole line is compared, with the layout word taken from the test parameter and the
    // member count of 12.
    const auto info = run({"info", "a.pak"});
    EXPECT_EQ(info.out, std::string("a.pak: PAK archive (kavrel), ") +
                            (plain() ? "plain" : "scrambled") + " layout, 12 members\n");
}

// Names the two instances "plain" and "scrambled" instead of by index.
INSTANTIATE_TEST_SUITE_P(BothLayouts, VantorArchives, testing::Bool(),
                         [](const auto& info) { return info.param ? "plain" : "scrambled"; });

// Checks the BMP that convert writes, byte by byte, against the BMP layout.
TEST_F(VantorCli, ConvertToBmpWritesTheFiltersDib) {
    const Lf2Image image = lf2Picture(10, 3, 4, 5);
    write("p.lf2", authoring::writeLf2(image));
    ASSERT_EQ(run({"convert", "p.lf2", "--format", "bmp", "-o", "p.bmp"}).status, 0);
    const std::vector<uint8_t> bmp = read("p.bmp");
    // 14-byte file header, 40-byte info header, 4 palette entries, rows of 12 bytes.
    ASSERT_EQ(bmp.size(), 14u + 40 + 4 * 4 + 12 * 3);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Offset 10 holds the low byte of the file header's pixel-data offset, which is 70 here.
    EXPECT_EQ(bmp[10], 14 + 40 + 16);
    // Offset 46 is the info header's colours-used field, at offset 32 within that header.
    EXPECT_EQ(bmp[14 + 32], 4) << "colours used";
    for (int i = 0; i < 4; ++i) {
        // Each palette entry is four bytes starting at 54, blue first and red third. Green is not
        // checked.
        EXPECT_EQ(bmp[54 + 4 * i], image.palette[i].blue);
        EXPECT_EQ(bmp[56 + 4 * i], image.palette[i].red);
    }
    for (uint32_t y = 0; y < 3; ++y) {
        // BMP stores rows bottom-up, so picture row y is file row 2 − y. Row 0 starts at 70 + 24 =
        // 94.
        const uint8_t* row = bmp.data() + 70 + (2 - y) * 12;  // bottom-up
        EXPECT_TRUE(std::equal(row, row + 10, image.pixels.begin() + y * 10)) << "row " << y;
        // The two pad bytes of each row must still be zero in the written file.
        EXPECT_EQ(row[10] | row[11], 0) << "row pad, which the filter leaves undefined";
    }
}

// Each failing command must exit 1 with one stderr line naming the file at fault. It must also
// leave behind no output file and no entry named with .vantor-.
TEST_F(VantorCli, FailuresNameTheFileAndLeaveNoPartialOutput) {
    write("notes.txt", bytesOf("hello"));
    // An LFG picture with its last 10 bytes cut off.
    std::vector<uint8_t> truncated =
        authoring::writeLfg(lfgPicture(64, 64, authoring::ScanOrder::rows, 6));
    truncated.resize(truncated.size() - 10);
    write("cut.lfg", truncated);
    // Twelve members all named A.BIN, enough for the scrambled layout.
    auto scrambled = authoring::writeScrambledPak(std::vector<PakMember>(12, {"A.BIN", {1, 2, 3}}));
    write("dup.pak", scrambled);
    scrambled.resize(scrambled.size() - 100);  // the directory is at the end
    write("corrupt.pak", scrambled);
    // An existing output that a refused convert must leave untouched.
    write("taken.png", bytesOf("keep me"));
    // A plain file where the extract target expects a folder, so creating blocker/out fails.
    write("blocker", bytesOf("a file where a folder should go"));

    // Each message is compared as a prefix of stderr. Where the message stops short of its
    // newline, the rest of that line is not checked.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"convert", "notes.txt"}, "vantor: notes.txt: not a picture any plug-in recognises\n"},
        {{"convert", "missing.lfg"}, "vantor: missing.lfg: no such file\n"},
        {{"convert", "cut.lfg", "-o", "cut.png"},
         "vantor: cut.lfg: corrupt or truncated LFG picture\n"},
        {{"info", "notes.txt"}, "vantor: notes.txt: no plug-in recognises this file\n"},
        {{"list", "corrupt.pak"}, "vantor: corrupt.pak: corrupt PAK archive\n"},
        {{"extract", "dup.pak", "B.BIN"},
         "vantor: dup.pak: B.BIN: no such member (did you mean A.BIN?)\n"},
        {{"extract", "dup.pak", "-o", "blocker/out"},
         "vantor: blocker/out: cannot create the folder"},
        {{"encode", "notes.txt", "-o", "x.lfg"}, "vantor: notes.txt: not a PNG file"},
        {{"encode", "notes.txt", "-o", "x.gif"},
         "vantor: x.gif: the output must be named .lfg or .lf2\n"},
        {{"convert", "cut.lfg", "-o", "taken.png"},
         "vantor: taken.png: already exists (use --force to replace it)\n"},
        {{"pack", "notes.txt", "-o", "tiny.pak"}, "vantor: tiny.pak: the scrambled layout needs"},
        {{"list", "dup.pak", "--plugin-dir", "nowhere"}, "vantor: nowhere: no such plug-in folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << result.err;
        // Exactly one newline, so each failure is reported on a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "one line";
    }
    // Failed commands leave none of the outputs they were told to write.
    EXPECT_FALSE(exists("cut.png"));
    EXPECT_FALSE(exists("x.lfg"));
    EXPECT_FALSE(exists("tiny.pak"));
    EXPECT_EQ(read("taken.png"), bytesOf("keep me"));
    // Only the top level of the test folder is listed, since the iterator is not recursive.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().string().find(".vantor-"), std::string::npos) << entry.path();
    }
}

// "..   " names the folder itself on Windows, which drops trailing dots and
// spaces: whether the plug-in writes the member or the host does, it is
// refused, and the sound members still come out.
TEST_F(VantorCli, ExtractRefusesMemberNamesThatLeaveTheFolder) {
    // One unsafe name plus ten sound members makes eleven, enough for the scrambled layout.
    std::vector<PakMember> members = {{"..   ", {0}}};
    for (char c = 'A'; c < 'K'; ++c) members.push_back({std::string(1, c) + ".BIN", {1, 2, 3}});
    write("odd.pak", authoring::writeScrambledPak(members, {}, authoring::MemberChecks::listable));
    // Runs once writing members as stored and once with --png.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, std::vector<std::string>{"--png"}}) {
        SCOPED_TRACE(testing::PrintToString(mode));
        // --force is needed because the second run writes into the out folder the first run
        // filled.
        std::vector<std::string> args = {"extract", "odd.pak", "-o", "out", "--force"};
        args.insert(args.end(), mode.begin(), mode.end());
        const auto result = run(args);
        // The exit status is 1 even though the sound members are written.
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("odd.pak: ..   : unsafe member name, not extracted"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(read("out/J.BIN"), (std::vector<uint8_t>{1, 2, 3}));
        // Exactly ten entries: the sound members A.BIN to J.BIN, and nothing for "..   ".
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "out"),
                                std::filesystem::directory_iterator()),
                  10);
    }
}

// Members named as Windows devices are refused on every platform, a picture
// among them whatever it would be written as (NUL.LFG as NUL.png); the other
// members come out, and list still shows every name.
TEST_F(VantorCli, ExtractRefusesMembersNamedAsWindowsDevices) {
    // Three device-named members plus nine sound ones make twelve.
    std::vector<PakMember> members = {
        {"CON.TXT", {0}},
        {"NUL.LFG", authoring::writeLfg(lfgPicture(8, 8, authoring::ScanOrder::rows, 3))},
        {"COM1.BIN", {1}},
    };
    for (char c = 'A'; c < 'J'; ++c) members.push_back({std::string(1, c) + ".BIN", {1, 2, 3}});
    write("dev.pak", authoring::writeScrambledPak(members, {}, authoring::MemberChecks::listable));
    // --png and --bmp would turn NUL.LFG into NUL.png or NUL.bmp, and both must still be refused.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, std::vector<std::string>{"--png"},
          std::vector<std::string>{"--bmp"}}) {
        SCOPED_TRACE(testing::PrintToString(mode));
        std::vector<std::string> args = {"extract", "dev.pak", "-o", "out", "--force"};
        args.insert(args.end(), mode.begin(), mode.end());
        const auto result = run(args);
        EXPECT_EQ(result.status, 1);
        for (const char* name : {"CON.TXT", "NUL.LFG", "COM1.BIN"}) {
            EXPECT_NE(result.err.find(std::string("dev.pak: ") + name +
                                      ": reserved device name on Windows, not extracted\n"),
                      std::string::npos)
                << result.err;
        }
        EXPECT_EQ(read("out/I.BIN"), (std::vector<uint8_t>{1, 2, 3}));
        // Nine entries: only A.BIN to I.BIN come out.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "out"),
                                std::filesystem::directory_iterator()),
                  9);
    }
    // Listing does not refuse device names; it exits 0 and prints them.
    const auto listed = run({"list", "dev.pak"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("NUL.LFG"), std::string::npos) << listed.out;
}

TEST_F(VantorCli, ExistingFilesAreReplacedOnlyWithForce) {
    write("p.lfg", authoring::writeLfg(lfgPicture(8, 8, authoring::ScanOrder::rows, 7)));
    write("p.png", bytesOf("older"));
    // convert with no -o targets p.png, which exists, so the command fails and leaves the file
    // unchanged.
    EXPECT_EQ(run({"convert", "p.lfg"}).status, 1);
    EXPECT_EQ(read("p.png"), bytesOf("older"));
    EXPECT_EQ(run({"convert", "p.lfg", "--force"}).status, 0);
    // A width of 8 shows the file is now the decoded picture, not "older".
    EXPECT_EQ(readPng("p.png").width, 8u);
}

// The default plug-in search must find the built plug-ins without being told where they are.
TEST_F(VantorCli, FindsPluginsBesideItselfOrWhereToldAndAnswersHelp) {
    const auto found = run({"plugins"});
    ASSERT_EQ(found.status, 0) << found.err;
    // The plug-in listing must mention each of these strings.
    for (const char* s : {"00IN", "00AM", "*.LFG", "*.lf2", "*.PAK",
                          "LFG to DIB filter ver" VANTOR_PLUGIN_VERSION " [Vantor]"}) {
        EXPECT_NE(found.out.find(s), std::string::npos) << s;
    }
    // The variable points at the test folder, which holds no plug-ins, so the search gives this
    // exact error.
    EXPECT_EQ(run({"plugins"}, {"VANTOR_PLUGIN_DIR=" + dir.path().string()}).err,
              "vantor: " + dir.path().string() + ": no plug-ins in this folder\n");
    // Naming the built plug-in folder explicitly gives the same listing as the default search.
    EXPECT_EQ(run({"--plugin-dir", harness::builtPluginFolder().string(), "plugins"}).out,
              found.out);

    // Every subcommand answers --help with status 0 and a usage text.
    for (const char* command :
         {"plugins", "info", "list", "extract", "convert", "encode", "pack"}) {
        const auto help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("Usage"), std::string::npos) << command;
    }
    EXPECT_EQ(run({"--version"}).out, "vantor " VANTOR_VERSION "\n");
}

}  // namespace
}  // namespace vantor
