// Writes the corpus the Windows build is compared on, all made by the
// authoring library: pictures of both formats and both LFG scan orders, LF2
// rows with and without pad and palettes of 0 and 256 colours, archives of
// both layouts, corrupt and truncated files of each kind, edited pictures
// for encode and replace, archives whose member names are awkward, and loose
// files and a folder for pack and its refusals.
//   write_corpus OUTDIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "authoring/picture_generator.h"

namespace {

using namespace vantor::authoring;
using Bytes = std::vector<uint8_t>;

void save(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes cut(const Bytes& bytes, size_t dropped) {
    return Bytes(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(dropped));
}

Bytes head(const Bytes& bytes, size_t kept) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(kept));
}

Bytes lfg(uint32_t width, uint32_t height, ScanOrder scan, PictureKind kind, uint64_t seed) {
    LfgImage image = makeLfgPicture(kind, width, height, scan, seed);
    image.left = 8;
    image.top = 3;
    return writeLfg(image);
}

Bytes lf2(uint32_t width, uint32_t height, uint32_t colours, PictureKind kind, uint64_t seed) {
    Lf2Image image = makeLf2Picture(kind, width, height, seed, colours);
    image.left = 5;
    image.top = 9;
    return writeLf2(image);
}

// No palette at all: the pixels index colours the file does not have.
Bytes lf2WithoutPalette() {
    Lf2Image image = makeLf2Picture(PictureKind::busy, 13, 7, 41, 16);
    image.palette.clear();
    return writeLf2(image);
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The same picture with other pixels, as an artist's edit keeps the palette.
Bytes editedLfg(uint32_t width, uint32_t height, ScanOrder scan, uint64_t seed, uint64_t editSeed) {
    LfgImage image = makeLfgPicture(PictureKind::typical, width, height, scan, seed);
    const LfgImage edit = makeLfgPicture(PictureKind::busy, width, height, scan, editSeed);
    image.pixels = edit.pixels;
    image.left = 8;
    image.top = 3;
    return writeLfg(image);
}

// The picture with one palette colour nudged off the original's, as a paint
// program saving in full colour may leave it: only --nearest maps it back.
Bytes nudgedLf2(uint32_t width, uint32_t height, uint32_t colours, uint64_t seed) {
    Lf2Image image = makeLf2Picture(PictureKind::typical, width, height, seed, colours);
    image.left = 5;
    image.top = 9;
    Rgb8& shown = image.palette[image.pixels.front()];
    shown.red = static_cast<uint8_t>(shown.red ^ 1);
    return writeLf2(image);
}

// 72 plain names, then names in Shift JIS, one whose bytes do not decode and
// one ending in half a character: how the listing shows each is compared.
Bytes namesPak() {
    std::vector<PakMember> members;
    for (int i = 0; i < 72; ++i) members.push_back({"FILE" + std::to_string(100 + i), {}});
    for (const std::string name :
         {"\x83\x5e\x83\x43\x83\x67\x83\x8b.lfg", "\xb6\xc5.BIN", "\x8a\xbf\x8e\x9a.TXT",
          "BAD\x81.BIN", "END\x83\x41\x88", "PLAIN.BIN"}) {
        members.push_back({name, text(name)});
    }
    return writePlainPak(members);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_corpus OUTDIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";

    const Bytes rows = lfg(64, 40, ScanOrder::rows, PictureKind::typical, 1);
    const Bytes columns = lfg(48, 33, ScanOrder::columns, PictureKind::busy, 2);
    const Bytes padded = lf2(37, 21, 256, PictureKind::typical, 3);
    const Bytes unpadded = lf2(40, 17, 16, PictureKind::busy, 4);
    const Bytes noPalette = lf2WithoutPalette();
    save(dir + "rows.lfg", rows);
    save(dir + "columns.lfg", columns);
    save(dir + "truncated.lfg", cut(rows, 7));
    save(dir + "header-only.lfg", head(rows, 30));
    save(dir + "padded.lf2", padded);
    save(dir + "unpadded.lf2", unpadded);
    save(dir + "no-palette.lf2", noPalette);
    save(dir + "truncated.lf2", cut(padded, 3));
    save(dir + "header-only.lf2", head(padded, 20));

    // Twelve members: the scrambled layout needs at least eleven.
    const std::vector<PakMember> scrambled = {
        {"ROWS.LFG", rows},
        {"COLUMNS.LFG", columns},
        {"PADDED.LF2", padded},
        {"UNPADDED.LF2", unpadded},
        {"NOPAL.LF2", noPalette},
        {"CUT.LFG", cut(rows, 7)},
        {"NOTES.TXT", text("A scrambled archive for the Windows comparison.\n")},
        {"EMPTY.DAT", {}},
        {"SMALL.LFG", lfg(8, 1, ScanOrder::columns, PictureKind::flat, 5)},
        {"FLAT.LF2", lf2(61, 45, 16, PictureKind::flat, 6)},
        {"NOISE.LF2", lf2(16, 16, 256, PictureKind::noise, 7)},
        {"ROWS.LFG", text("a second member of the same name")},
    };
    const Bytes scrambledPak = writeScrambledPak(
        scrambled, PakKey{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB});
    save(dir + "scrambled.pak", scrambledPak);
    save(dir + "bad-directory.pak", cut(scrambledPak, 100));

    const std::vector<PakMember> plain = {
        {"picture.lfg", rows},
        {"picture.lf2", padded},
        {"readme.txt", text("A plain archive for the Windows comparison.\n")},
        {"LARGEST.BIN", Bytes(5000, 0x5A)},
    };
    const Bytes plainPak = writePlainPak(plain);
    save(dir + "plain.pak", plainPak);
    save(dir + "cut-member.pak", cut(plainPak, 1000));

    // Sound, with names of its own: what replace and the round trip work on.
    std::vector<PakMember> game = {
        {"ROWS.LFG", rows},
        {"COLUMNS.LFG", columns},
        {"PADDED.LF2", padded},
        {"UNPADDED.LF2", unpadded},
        {"NOTES.TXT", text("The game's own notes.\n")},
    };
    for (char c = 'A'; game.size() < 12; ++c) {
        game.push_back({std::string("FILL") + c + ".BIN", Bytes(40 + c, static_cast<uint8_t>(c))});
    }
    save(dir + "game.pak", writeScrambledPak(game));

    // Names that differ in case only, which the plain layout keeps apart.
    save(dir + "cases.pak", writePlainPak(std::vector<PakMember>{
                                {"abcde.bin", {7}}, {"ABCDE.BIN", {8}}, {"Other.bin", {9}}}));
    save(dir + "names.pak", namesPak());
    // "..   " names the folder itself on Windows, which drops trailing dots
    // and spaces: extract refuses it and writes the other members.
    std::vector<PakMember> unsafe = {{"..   ", {0}}};
    for (char c = 'A'; c < 'K'; ++c) unsafe.push_back({std::string(1, c) + ".BIN", {1, 2, 3}});
    save(dir + "unsafe.pak", writeScrambledPak(unsafe, {}, MemberChecks::listable));

    // Members named as Windows devices: a file of such a name would be the
    // device, so extract refuses them on every platform alike.
    std::vector<PakMember> devices = {{"CON.TXT", text("not for the console\n")},
                                      {"NUL.DAT", {1}},
                                      {"COM1.LFG", rows},
                                      {"AUX.BIN", {2}}};
    for (char c = 'A'; devices.size() < 12; ++c) {
        devices.push_back({std::string(1, c) + ".BIN", {3, static_cast<uint8_t>(c)}});
    }
    save(dir + "devices.pak", writeScrambledPak(devices, {}, MemberChecks::listable));

    save(dir + "columns-edited.lfg", editedLfg(48, 33, ScanOrder::columns, 2, 12));
    save(dir + "nudged-padded.lf2", nudgedLf2(37, 21, 256, 3));

    // Loose files for pack: eleven members, and names each layout refuses.
    const std::string loose = dir + "loose/";
    std::filesystem::create_directories(loose);
    for (int i = 0; i < 11; ++i) {
        save(loose + "FILE" + std::to_string(10 + i) + ".BIN", text(std::to_string(i * i)));
    }
    std::filesystem::create_directories(loose + "other");
    save(loose + "other/FILE10.BIN", text("the name of another member"));
    save(loose + "other/file11.bin", text("the name of another member once in upper case"));
    save(loose + "README", text("no extension"));
    save(loose + "A.BM", text("a short extension"));
    save(loose + "with space.bin", text("a space"));
    std::filesystem::create_directories(dir + "folder");
    return 0;
}
