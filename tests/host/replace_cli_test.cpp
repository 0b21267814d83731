// replace: a copy of an archive with some members replaced, every other
// member stored as it was, a picture member taking an edited PNG or BMP in
// the picture's own format, position, scan order and palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "host/png_codec.h"
#include "tests/host/direct_png.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

using authoring::PakLayout;
using authoring::PakMember;
using authoring::ScanOrder;

// Builds member bytes from a string's characters with no terminating zero, so an empty string
// gives an empty member.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Every palette colour distinct, so that a colour names one index.
std::vector<uint8_t> lfgPicture(uint32_t left, uint32_t top, ScanOrder scan) {
    authoring::LfgImage image;
    // Entry i is (i, 15-i, i*7%16). Its first component equals i, so no two of the 16 colours
    // match. For example, i=3 gives (3, 12, 5).
    for (uint8_t i = 0; i < 16; ++i)
        image.palette[i] = {i, static_cast<uint8_t>(15 - i), static_cast<uint8_t>(i * 7 % 16)};
    image.left = left;
    image.top = top;
    image.width = 24;
    image.height = 5;
    image.scan = scan;
    // Pixel i holds i*5/3 % 16, so the 24×5=120 pixels cycle through all 16 indices. For example,
    // i=10 gives 50/3=16, and 16 % 16 is 0.
    for (uint32_t i = 0; i < image.width * image.height; ++i)
        image.pixels.push_back(static_cast<uint8_t>(i * 5 / 3 % 16));
    return authoring::writeLfg(image);
}

std::vector<uint8_t> lf2Picture(uint32_t left, uint32_t top) {
    authoring::Lf2Image image;
    // Makes 200 entries whose first component is the index, so here too each colour names one
    // index.
    for (unsigned i = 0; i < 200; ++i) {
        image.palette.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
    }
    image.left = left;
    image.top = top;
    image.width = 13;
    image.height = 7;
    // Pixel i holds i*11 % 200, spreading the 91 pixels over indices 0 to 199. For example, i=19
    // gives 209 % 200 = 9.
    for (uint32_t i = 0; i < image.width * image.height; ++i)
        image.pixels.push_back(static_cast<uint8_t>(i * 11 % 200));
    return authoring::writeLf2(image);
}

// Pictures of both scan orders at non-zero positions among other members,
// enough of them for the scrambled layout's key.
std::vector<PakMember> members() {
    std::vector<PakMember> members = {
        {"README.TXT", bytesOf("the original text\n")},
        {"ROWS.LFG", lfgPicture(16, 3, ScanOrder::rows)},
        {"COLS.LFG", lfgPicture(40, 9, ScanOrder::columns)},
        {"AWAY.LF2", lf2Picture(5, 11)},
    };
    // Adds fill members until there are 12, the count replace reports in its "12 members" line.
    // After the four named members, c runs from 'A' to 'H'. Each fill holds 40 + c copies of c, so
    // 'A' (65) gives 105 bytes.
    for (char c = 'A'; members.size() < 12; ++c)
        members.push_back({std::string("FILL") + c + ".BIN", bytesOf(std::string(40 + c, c))});
    return members;
}

// One fixed key is handed to writePak for every archive built here, so
// RawFilesReplaceTheStoredBytes can look for the same key in info's output after a rewrite.
constexpr authoring::PakKey kKey{0x5A, 0x00, 0xFF, 0x13, 0x80, 0x7F, 0x01, 0xC3, 0x3C, 0x99, 0x42};

// Builds the same twelve members in the given layout. The tests write a.pak from it afresh on each
// pass of their loops.
std::vector<uint8_t> archiveOf(PakLayout layout) {
    return authoring::writePak(layout, members(), kKey);
}

// One entry of `list --json`. Position and size bound the member's stored bytes within the raw
// archive file.
struct Listed {
    std::string name;
    size_t position;
    size_t size;
};

// A picture with the given indices, 8 bits a pixel, rows from the top.
host::Picture pictureOf(const host::IndexedImage& image) {
    // The result is always 8 bits a pixel, whatever the source was, with the image's palette taken
    // over unchanged.
    host::Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.bitCount = 8;
    picture.palette = image.palette;
    // Sizes the rows at stride × height and zero-fills them, so each row's padding past the width
    // is zero.
    picture.rows.assign(picture.stride() * image.height, 0);
    // Input rows come top first, but picture rows are bottom-up, so row y lands in slot
    // height-1-y. With height 5, the top row goes to slot 4.
    for (uint32_t y = 0; y < image.height; ++y) {
        std::copy_n(image.indices.begin() + y * image.width, image.width,
                    picture.rows.begin() + (image.height - 1 - y) * picture.stride());
    }
    return picture;
}

// An 8-bit RGB PNG: what a paint program saves after an edit in full colour.
std::vector<uint8_t> rgbPng(const host::IndexedImage& image) {
    std::vector<host::Rgb> colours;
    // Swaps each index for its colour and drops the palette, so replace has to map colours back to
    // indices on its own.
    for (uint8_t i : image.indices) colours.push_back(image.palette[i]);
    return test::directPng(image.width, image.height, colours);
}

// The same pixels as an indexed PNG whose palette is in reverse order, as
// paint programs reorder palettes; no origin chunks.
std::vector<uint8_t> reorderedPng(const host::IndexedImage& image) {
    host::IndexedImage reversed = image;
    const size_t count = image.palette.size();
    // Entry i takes entry count-1-i, and the next line flips each index the same way. Every pixel
    // keeps its colour while its index changes; with 16 colours, index 2 becomes 13.
    for (size_t i = 0; i < count; ++i) reversed.palette[i] = image.palette[count - 1 - i];
    for (uint8_t& index : reversed.indices) index = static_cast<uint8_t>(count - 1 - index);
    // No origin argument is given, so replace has to take the position and scan order from the
    // member it replaces.
    return host::encodePng(pictureOf(reversed), 6);
}

enum class Saved { indexedReordered, rgb };

class Replace : public test::VantorInFolder {
protected:
    // Runs `list --json` and pulls name, position and size from each entry with a regex, in
    // listing order. An entry formatted any other way goes unmatched and is silently left out.
    std::vector<Listed> listed(const std::string& archive) {
        const auto list = run({"list", "--json", archive});
        EXPECT_EQ(list.status, 0) << list.err;
        std::vector<Listed> entries;
        const std::regex entry(R"re("name": "([^"]*)", "position": (\d+), "size": (\d+))re");
        for (auto it = std::sregex_iterator(list.out.begin(), list.out.end(), entry);
             it != std::sregex_iterator(); ++it) {
            entries.push_back(
                {(*it)[1].str(), std::stoul((*it)[2].str()), std::stoul((*it)[3].str())});
        }
        return entries;
    }

    // The stored bytes of a member: its range of the raw archive.
    std::vector<uint8_t> storedRange(const std::string& archive, const Listed& entry) {
        // Reads the whole archive again on each call, so it always reflects the file as it is on
        // disk now.
        const std::vector<uint8_t> raw = read(archive);
        return {raw.begin() + static_cast<ptrdiff_t>(entry.position),
                raw.begin() + static_cast<ptrdiff_t>(entry.position + entry.size)};
    }

    // The same names in the same order, and every member but `changed`
    // stored with the same bytes.
    void expectOthersStoredAsBefore(const std::string& before, const std::string& after,
                                    const std::string& changed) {
        // ASSERT_EQ in a void helper only returns from the helper; the calling test goes on
        // running.
        const std::vector<Listed> was = listed(before), is = listed(after);
        ASSERT_EQ(is.size(), was.size());
        for (size_t i = 0; i < was.size(); ++i) {
            SCOPED_TRACE(was[i].name);
            EXPECT_EQ(is[i].name, was[i].name);
            // The changed member is only checked by name. Every other member is compared through
            // its own entry, so equal bytes pass even if their position moved.
            if (was[i].name != changed) {
                EXPECT_EQ(storedRange(after, is[i]), storedRange(before, was[i]));
            }
        }
    }

    // A member's picture as the plug-in decodes it, with its info from
    // "left" on (position, size, colours, scan order).
    std::pair<host::IndexedImage, std::string> decodedMember(const std::string& archive,
                                                             const std::string& member) {
        // Clears "check" so that a file extracted by an earlier call cannot be read in place of
        // this one.
        std::filesystem::remove_all(dir.path() / "check");
        EXPECT_EQ(run({"extract", archive, member, "-o", "check", "-q"}).status, 0);
        const auto converted = run({"convert", "check/" + member, "-o", "check/decoded.png", "-q"});
        EXPECT_EQ(converted.status, 0) << converted.err;
        const std::string info = run({"info", "--json", "check/" + member}).out;
        // If info's output has no "left", find returns npos and substr throws std::out_of_range.
        return {host::decodeIndexedPng(read("check/decoded.png"), member),
                info.substr(info.find("\"left\""))};
    }
};

// extract --png, an edit saved as a paint program saves it, replace: the
// names and the other members' stored bytes stay, and the member decodes to
// the edited pixels at its own position, in its scan order and palette.
TEST_F(Replace, EditedPictureGoesBackIntoItsMember) {
    // Runs 2 layouts × 3 members × 2 save styles = 12 full extract–edit–replace rounds, each on a
    // freshly written a.pak.
    for (const PakLayout layout : {PakLayout::scrambled, PakLayout::plain}) {
        for (const char* member : {"ROWS.LFG", "COLS.LFG", "AWAY.LF2"}) {
            for (const Saved saved : {Saved::indexedReordered, Saved::rgb}) {
                SCOPED_TRACE(std::string(layout == PakLayout::plain ? "plain " : "scrambled ") +
                             member + (saved == Saved::rgb ? " as RGB" : " reordered"));
                write("a.pak", archiveOf(layout));
                std::filesystem::remove_all(dir.path() / "d");
                ASSERT_EQ(run({"extract", "a.pak", "--png", "-o", "d", "-q"}).status, 0);
                // The PNG is named after the member's first four letters, so "ROWS.LFG" gives
                // "d/ROWS.png".
                const std::string png = "d/" + std::string(member).substr(0, 4) + ".png";
                // The extracted PNG is what gets edited; the member's own decode is kept as the
                // reference for palette and info.
                host::IndexedImage edited = host::decodeIndexedPng(read(png), png);
                const auto [original, originalInfo] = decodedMember("a.pak", member);
                // Changes every seventh pixel to index+3 mod 16, so 14 becomes 1. Each new index
                // stays below 16 and so within both the 16- and 200-colour palettes.
                for (size_t p = 0; p < edited.indices.size(); p += 7)
                    edited.indices[p] = static_cast<uint8_t>((edited.indices[p] + 3) % 16);
                write(png, saved == Saved::rgb ? rgbPng(edited) : reorderedPng(edited));

                const auto replaced =
                    run({"replace", "a.pak", std::string(member) + "=" + png, "-o", "b.pak"});
                ASSERT_EQ(replaced.status, 0) << replaced.err;
                // Expects one line for the replaced member, then a summary line whose layout
                // matches the input archive's.
                EXPECT_EQ(replaced.out, "a.pak: " + std::string(member) + ": replaced by " + png +
                                            "\nb.pak: 12 members, " +
                                            (layout == PakLayout::plain ? "plain" : "scrambled") +
                                            " layout\n");
                expectOthersStoredAsBefore("a.pak", "b.pak", member);
                const auto [got, gotInfo] = decodedMember("b.pak", member);
                EXPECT_EQ(got.indices, edited.indices);
                // The palette must come back as the member's own, even though the RGB save carries
                // none and the reordered save carries it reversed.
                EXPECT_EQ(got.palette, original.palette);
                EXPECT_EQ(gotInfo, originalInfo);
                // Removes b.pak so the next pass's "-o b.pak" is not refused as already existing.
                std::filesystem::remove(dir.path() / "b.pak");
            }
        }
    }
}

// PNGs and a BMP of unedited pictures give the archive back byte for byte,
// whatever our encoder would make of their pixels.
TEST_F(Replace, UneditedPicturesKeepTheArchiveByteForByte) {
    for (const PakLayout layout : {PakLayout::scrambled, PakLayout::plain}) {
        SCOPED_TRACE(layout == PakLayout::plain ? "plain" : "scrambled");
        write("a.pak", archiveOf(layout));
        std::filesystem::remove_all(dir.path() / "d");
        ASSERT_EQ(run({"extract", "a.pak", "--png", "-o", "d", "-q"}).status, 0);
        // Also extracts COLS.LFG as a BMP, next to the PNGs from the first extract.
        ASSERT_EQ(run({"extract", "a.pak", "COLS.LFG", "--bmp", "-o", "d", "-q"}).status, 0);
        // "cols.lfg" is written in lower case, and the expected output names COLS.LFG, so member
        // names are matched without regard to case.
        const auto replaced = run({"replace", "a.pak", "ROWS.LFG=d/ROWS.png", "cols.lfg=d/COLS.bmp",
                                   "AWAY.LF2=d/AWAY.png", "-o", "b.pak"});
        ASSERT_EQ(replaced.status, 0) << replaced.err;
        // Byte-for-byte equality means each unchanged picture is kept as stored rather than
        // encoded again.
        EXPECT_EQ(read("b.pak"), read("a.pak"));
        // Compares only the lines before the "b.pak:" summary line.
        EXPECT_EQ(replaced.out.substr(0, replaced.out.find("b.pak:")),
                  "a.pak: ROWS.LFG: kept: unchanged (d/ROWS.png)\n"
                  "a.pak: COLS.LFG: kept: unchanged (d/COLS.bmp)\n"
                  "a.pak: AWAY.LF2: kept: unchanged (d/AWAY.png)\n");
        std::filesystem::remove(dir.path() / "b.pak");
    }
}

// A file for a member that is no picture, and a picture file for a picture
// member, go in as they are.
TEST_F(Replace, RawFilesReplaceTheStoredBytes) {
    const std::vector<uint8_t> text = bytesOf("a translated text, longer than the original\n");
    const std::vector<uint8_t> picture = lfgPicture(8, 1, ScanOrder::columns);
    const struct {
        const char* member;
        std::vector<uint8_t> bytes;
    } cases[] = {{"README.TXT", text}, {"FILLC.BIN", {}}, {"ROWS.LFG", picture}};
    for (const PakLayout layout : {PakLayout::scrambled, PakLayout::plain}) {
        write("a.pak", archiveOf(layout));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.member) + (layout == PakLayout::plain ? " plain" : ""));
            write("new.bin", c.bytes);
            const auto replaced =
                run({"replace", "a.pak", std::string(c.member) + "=new.bin", "-o", "b.pak", "-q"});
            ASSERT_EQ(replaced.status, 0) << replaced.err;
            // With -q the command prints nothing on standard output.
            EXPECT_EQ(replaced.out, "");
            expectOthersStoredAsBefore("a.pak", "b.pak", c.member);
            // -f lets extract write over the file that an earlier pass left in "check".
            ASSERT_EQ(run({"extract", "b.pak", c.member, "-o", "check", "-f", "-q"}).status, 0);
            EXPECT_EQ(read("check/" + std::string(c.member)), c.bytes);
            const auto info = run({"info", "--json", "b.pak"}).out;
            // The key must show in info only for the scrambled layout, so a rewrite keeps both the
            // layout and its key.
            EXPECT_EQ(info.find("\"key\": \"5a00ff13807f01c33c9942\"") != std::string::npos,
                      layout == PakLayout::scrambled)
                << info;
            std::filesystem::remove(dir.path() / "b.pak");
        }
    }
}

// What replace refuses it refuses in one line, writing nothing.
TEST_F(Replace, RefusalsWriteNothing) {
    write("a.pak", archiveOf(PakLayout::scrambled));
    ASSERT_EQ(run({"extract", "a.pak", "--png", "-o", "d", "-q"}).status, 0);
    host::IndexedImage image = host::decodeIndexedPng(read("d/ROWS.png"), "ROWS.png");
    // Changes the colour of the first pixel's index, so every pixel of that index carries the
    // changed colour.
    image.palette[image.indices[0]] = {1, 2, 3};  // a colour LFG cannot show
    write("d/off.png", rgbPng(image));
    write("d/text.txt", bytesOf("not a picture"));
    // A 7×1 picture, unlike the member's 24×5. Only the file-name prefix of this refusal is
    // checked.
    write("d/odd.png",
          host::encodePng(pictureOf({7, 1, image.palette, std::vector<uint8_t>(7, 0), {}}), 6));
    // An existing file, so that naming it with -o is refused.
    write("taken.pak", bytesOf("already here"));

    const struct {
        std::vector<std::string> args;
        std::string error;
        std::string output;
    } cases[] = {
        {{"NOSUCH.TXT=d/ROWS.png"}, "vantor: a.pak: NOSUCH.TXT: no such member", "b.pak"},
        {{"*.LFG=d/ROWS.png"}, "vantor: a.pak: \"*.LFG\" matches 2 members", "b.pak"},
        {{"README.TXT"}, "vantor: README.TXT: is not MEMBER=FILE", "b.pak"},
        {{"README.TXT=d/missing.txt"}, "vantor: d/missing.txt: no such file", "b.pak"},
        {{"ROWS.LFG=d/off.png"}, "vantor: d/off.png: colour #010203 (first at 0,0, ", "b.pak"},
        {{"ROWS.LFG=d/text.txt"}, "vantor: d/text.txt: is neither a picture nor a PNG", "b.pak"},
        {{"ROWS.LFG=d/odd.png"}, "vantor: d/odd.png: ", "b.pak"},
        {{"ROWS.LFG=d/ROWS.png", "rows.lfg=d/ROWS.png"},
         "vantor: a.pak: ROWS.LFG: is named twice",
         "b.pak"},
        {{"README.TXT=d/text.txt"}, "vantor: taken.pak: already exists", "taken.pak"},
        {{"README.TXT=d/text.txt"},
         "vantor: a.pak: is the archive being read; give --force",
         "a.pak"},
        {{"README.TXT=d/text.txt"},
         "vantor: ./a.pak: is the archive being read; give --force",
         "./a.pak"},
    };
    // Keeps a.pak's bytes to show that no refusal touches it.
    const std::vector<uint8_t> original = read("a.pak");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = {"replace", "a.pak"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The -o option goes after each case's MEMBER=FILE arguments.
        args.insert(args.end(), {"-o", c.output});
        const auto refused = run(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        // rfind with position 0 checks that err starts with the expected text. Anything after it,
        // such as the rest of the colour message, is left unchecked.
        EXPECT_EQ(refused.err.rfind(c.error, 0), 0u) << refused.err;
        // Exactly one newline means the refusal is a single line.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_FALSE(exists("b.pak"));
        EXPECT_EQ(read("a.pak"), original);
        EXPECT_EQ(read("taken.pak"), bytesOf("already here"));
    }
    // Three entries after all the cases means no output or leftover file was created by any
    // refusal.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3)
        << "a.pak, taken.pak and d only";
}

// --nearest takes colours the palette lacks and says how many pixels
// changed; --force writes over the archive itself, whole.
TEST_F(Replace, NearestAndForceOverTheArchive) {
    write("a.pak", archiveOf(PakLayout::plain));
    ASSERT_EQ(run({"extract", "a.pak", "--png", "-o", "d", "-q"}).status, 0);
    host::IndexedImage image = host::decodeIndexedPng(read("d/COLS.png"), "COLS.png");
    const host::IndexedImage unedited = image;
    const host::Rgb shown = image.palette[image.indices[0]];
    // Flips the lowest bit of the red component of the first pixel's colour. That colour is then
    // one step from its palette entry, which --nearest should map it back to.
    image.palette[image.indices[0]] = {static_cast<uint8_t>(shown[0] ^ 1), shown[1], shown[2]};
    write("d/near.png", rgbPng(image));

    // README.TXT takes a PNG as its new bytes while COLS.LFG needs --nearest. With -q, the
    // nearest-colour report is still expected on standard error.
    const auto expected = run({"replace", "a.pak", "COLS.LFG=d/near.png", "README.TXT=d/ROWS.png",
                               "-o", "b.pak", "--nearest", "-q"});
    ASSERT_EQ(expected.status, 0) << expected.err;
    EXPECT_NE(expected.err.find("d/near.png: "), std::string::npos);
    EXPECT_NE(expected.err.find("changed to the nearest colour"), std::string::npos);
    const auto [got, info] = decodedMember("b.pak", "COLS.LFG");
    EXPECT_EQ(got.indices, unedited.indices);
    // Entry [2] is COLS.LFG, the third member in members(). Once its pixels are mapped back, its
    // stored bytes equal the original's.
    EXPECT_EQ(read("check/COLS.LFG"), storedRange("a.pak", listed("a.pak")[2]))
        << "back to the picture as it was, so stored as it was";

    const auto forced = run({"replace", "a.pak", "COLS.LFG=d/near.png", "README.TXT=d/ROWS.png",
                             "-o", "a.pak", "--nearest", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    // Writing over a.pak with --force must give exactly the same bytes as the earlier run that
    // wrote b.pak.
    EXPECT_EQ(read("a.pak"), read("b.pak"));
}

}  // namespace
}  // namespace vantor
