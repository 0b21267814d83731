// Pictures that go back as they came: a PNG written by extract or convert
// remembers the picture's format, position and scan order, and encode puts
// an edited PNG back with them.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "host/png_codec.h"
#include "tests/host/direct_png.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

using authoring::Lf2Image;
using authoring::LfgImage;
using authoring::ScanOrder;

// Builds a 24x5 LFG picture from a seeded generator, so the same seed always gives the same bytes.
// Palette components and pixel indices are both taken modulo 16, so every pixel names an entry and
// every component stays in 0..15.
LfgImage lfgPicture(uint32_t left, uint32_t top, ScanOrder scan, unsigned seed) {
    std::mt19937 random(seed);
    LfgImage image;
    for (auto& c : image.palette) {
        c = {static_cast<uint8_t>(random() % 16), static_cast<uint8_t>(random() % 16),
             static_cast<uint8_t>(random() % 16)};
    }
    image.left = left;
    image.top = top;
    image.width = 24;
    image.height = 5;
    image.scan = scan;
    for (uint32_t i = 0; i < image.width * image.height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(random() % 16));
    }
    return image;
}

// Builds a 13x7 LF2 picture with a 200-entry palette of full-range components. Pixels are drawn
// modulo 200, so each index stays inside the palette; a given seed repeats the same picture.
Lf2Image lf2Picture(uint32_t left, uint32_t top, unsigned seed) {
    std::mt19937 random(seed);
    Lf2Image image;
    for (size_t i = 0; i < 200; ++i) {
        image.palette.push_back({static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                 static_cast<uint8_t>(random())});
    }
    image.left = left;
    image.top = top;
    image.width = 13;
    image.height = 7;
    for (uint32_t i = 0; i < image.width * image.height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(random() % 200));
    }
    return image;
}

// A picture of the given indices, rows from the top, packed as a DIB.
host::Picture pictureOf(uint32_t width, uint32_t height, unsigned bitCount,
                        std::vector<host::Rgb> palette, const std::vector<uint8_t>& indices) {
    // Rows are filled bottom-up: source row y lands at offset (height-1-y)*stride. With height 5,
    // row 0 goes to the last stored row.
    host::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bitCount = bitCount;
    picture.palette = std::move(palette);
    // The buffer starts zeroed because indices are ORed in below. Bytes past the last pixel of a
    // row stay zero.
    picture.rows.assign(picture.stride() * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = picture.rows.data() + (height - 1 - y) * picture.stride();
        for (uint32_t x = 0; x < width; ++x) {
            // Each index is shifted to its place in its byte. With 4 bits, x=0 gives bit 0 and a
            // shift of 4 (high nibble), and x=1 gives bit 4 and a shift of 0 (low nibble). With 8
            // bits the shift is always 0. An index wider than bitCount loses its high bits in the
            // cast.
            const size_t bit = size_t{x} * bitCount;
            row[bit / 8] |=
                static_cast<uint8_t>(indices[y * width + x] << (8 - bitCount - bit % 8));
        }
    }
    return picture;
}

// The PNG with its tEXt chunks moved behind the image data, where some
// writers put them (oFFs must come before it).
std::vector<uint8_t> originAfterImage(const std::vector<uint8_t>& png) {
    // Keeps the 8-byte PNG signature, then sorts whole chunks into three groups. Each chunk is a
    // 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, which is 12 + length
    // bytes. Chunks are copied with their CRCs unchanged, which stay valid because a CRC covers
    // only the type and data.
    std::vector<uint8_t> front(png.begin(), png.begin() + 8), moved, end;
    // A tail shorter than a chunk header ends the walk.
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 |
                              size_t{png[at + 2]} << 8 | png[at + 3];
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // tEXt chunks and IEND are held back; every other chunk keeps its order in front, so oFFs
        // stays ahead of the image data.
        std::vector<uint8_t>& into = type == "tEXt" ? moved : type == "IEND" ? end : front;
        into.insert(into.end(), png.begin() + at, png.begin() + at + 12 + length);
        at += 12 + length;
    }
    // The result is the other chunks, then the tEXt chunks, then IEND. The total size is
    // unchanged.
    front.insert(front.end(), moved.begin(), moved.end());
    front.insert(front.end(), end.begin(), end.end());
    return front;
}

// Fixture for running vantor in a scratch folder. Its helpers compare pictures by what convert and
// info report about them, not by file bytes.
class RoundTripPictures : public test::VantorInFolder {
protected:
    // The picture as the plug-in decodes it, through convert: indices and
    // palette as its PNG holds them.
    host::IndexedImage decoded(const std::string& picture) {
        // Each call overwrites decoded.png, so only the returned image carries the result.
        const auto converted = run({"convert", picture, "-o", "decoded.png", "-f"});
        EXPECT_EQ(converted.status, 0) << converted.err;
        return host::decodeIndexedPng(read("decoded.png"), picture);
    }

    std::string infoJson(const std::string& file) {
        const auto info = run({"info", "--json", file});
        EXPECT_EQ(info.status, 0) << info.err;
        return info.out;
    }

    // Two files count as the same picture when convert gives equal indices and palette, and info
    // --json agrees from "left" on. Starting there skips the leading fields that name the file
    // itself.
    void expectSamePicture(const std::string& picture, const std::string& original) {
        SCOPED_TRACE(picture + " against " + original);
        const host::IndexedImage got = decoded(picture);
        const host::IndexedImage want = decoded(original);
        EXPECT_EQ(got.indices, want.indices);
        EXPECT_EQ(got.palette, want.palette);
        EXPECT_EQ(infoJson(picture).substr(infoJson(picture).find("\"left\"")),
                  infoJson(original).substr(infoJson(original).find("\"left\"")))
            << "position, size, colours and scan order";
    }
};

// extract --png, then encode with no options: every picture comes back with
// its pixels, palette, position and scan order.
TEST_F(RoundTripPictures, ExtractedPngsEncodeBackAsTheyWere) {
    // The size and colour part of what info prints for the PNG of each picture kind.
    const std::string lfgHeader = "24x5, indexed (4-bit, palette of 16 colours); ";
    const std::string lf2Header = "13x7, indexed (8-bit, palette of 200 colours); ";
    const struct {
        const char* member;
        std::vector<uint8_t> bytes;
        std::string info;  // of its PNG, after the name
        const char* encodedAs;
    } cases[] = {
        {"ROWS.LFG", authoring::writeLfg(lfgPicture(16, 3, ScanOrder::rows, 1)),
         lfgHeader + "origin LFG picture at 16,3, scan order rows", "back.lfg"},
        {"COLS.LFG", authoring::writeLfg(lfgPicture(40, 9, ScanOrder::columns, 2)),
         lfgHeader + "origin LFG picture at 40,9, scan order columns", "back.lfg"},
        {"HOME.LFG", authoring::writeLfg(lfgPicture(0, 0, ScanOrder::columns, 3)),
         lfgHeader + "origin LFG picture at 0,0, scan order columns", "back.lfg"},
        {"AWAY.LF2", authoring::writeLf2(lf2Picture(5, 11, 4)),
         lf2Header + "origin LF2 picture at 5,11", "back.lf2"},
    };
    // All four pictures go into one plain archive, so a single extract --png produces every PNG.
    std::vector<authoring::PakMember> members;
    for (const auto& c : cases) members.push_back({c.member, c.bytes});
    write("a.pak", authoring::writePlainPak(members));
    // -q keeps extract's output quiet; each member becomes a PNG in d.
    const auto extracted = run({"extract", "a.pak", "--png", "-o", "d", "-q"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // The member is also written loose, so expectSamePicture can decode the original through
        // convert.
        write(c.member, c.bytes);
        // Every member name has a four-letter stem, so "ROWS.LFG" gives d/ROWS.png.
        const std::string png = "d/" + std::string(c.member).substr(0, 4) + ".png";
        // LF2 lines carry no scan order; only LFG ones do.
        EXPECT_EQ(run({"info", png}).out, png + ": PNG image, " + c.info + "\n");
        // No --format, --left, --top or --scan is given, so everything restored comes from what
        // the PNG recorded.
        const auto encoded = run({"encode", png, "-o", c.encodedAs, "-f", "-q"});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        expectSamePicture(c.encodedAs, c.member);
    }
}

// info says the scan order of an LFG picture, and whether a PNG holds an
// origin, in sentences and in JSON, wherever in the PNG its chunks are.
TEST_F(RoundTripPictures, InfoTellsScanOrderAndStoredOrigin) {
    // A columns-order picture at 8,2, so neither the position nor the scan order matches a
    // default.
    write("cols.lfg", authoring::writeLfg(lfgPicture(8, 2, ScanOrder::columns, 5)));
    ASSERT_EQ(run({"convert", "cols.lfg", "-o", "cols.png"}).status, 0);
    // A 3x1 8-bit picture with two colours and no origin argument, which gives the "no origin
    // stored" case. The four row bytes hold three pixels plus one byte that stays zero.
    host::Picture plain;
    plain.width = 3;
    plain.height = 1;
    plain.bitCount = 8;
    plain.palette = {{1, 2, 3}, {4, 5, 6}};
    plain.rows = {0, 1, 0, 0};
    write("plain.png", host::encodePng(plain, 6));

    // Equal size but different bytes shows that at least one tEXt chunk sat before the image data
    // and was moved behind it.
    const std::vector<uint8_t> late = originAfterImage(read("cols.png"));
    ASSERT_EQ(late.size(), read("cols.png").size());
    ASSERT_NE(late, read("cols.png"));
    write("late.png", late);

    // One info line per file, each in sentence form.
    const auto text = run({"info", "cols.lfg", "cols.png", "late.png", "plain.png"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "cols.lfg: LFG picture (ostrin), 24x5 at 8,2, 4 bits per pixel, scan order columns\n"
              "cols.png: PNG image, 24x5, indexed (4-bit, palette of 16 colours); origin LFG "
              "picture at 8,2, scan order columns\n"
              "late.png: PNG image, 24x5, indexed (4-bit, palette of 16 colours); origin LFG "
              "picture at 8,2, scan order columns\n"
              "plain.png: PNG image, 3x1, indexed (8-bit, palette of 2 colours); no origin "
              "stored\n");
    // The origin is an object when recorded and null when not.
    const auto json = run({"info", "--json", "cols.png", "plain.png"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"file\": \"cols.png\", \"kind\": \"image\", \"format\": \"PNG\", \"width\": 24, "
              "\"height\": 5, \"color_type\": \"indexed\", \"bit_depth\": 4, \"palette\": 16, "
              "\"origin\": {\"format\": \"LFG\", \"left\": 8, \"top\": 2, \"scan\": "
              "\"columns\"}}\n"
              "{\"file\": \"plain.png\", \"kind\": \"image\", \"format\": \"PNG\", \"width\": 3, "
              "\"height\": 1, \"color_type\": \"indexed\", \"bit_depth\": 8, \"palette\": 2, "
              "\"origin\": null}\n");

    // encode takes the origin from behind the image data too.
    ASSERT_EQ(run({"encode", "late.png", "-o", "late.lfg", "-q"}).status, 0);
    // The position in late.png still comes from oFFs, which stayed in front. The format and scan
    // order have to be read from the tEXt chunks behind the image data.
    expectSamePicture("late.lfg", "cols.lfg");
}

// An option given wins over what the PNG records (a BMP records nothing);
// the output's name must agree with the format chosen, and a record encode
// cannot follow is refused.
TEST_F(RoundTripPictures, OptionsWinOverTheRecordedOrigin) {
    // cols.png keeps the LFG origin; cols.bmp carries none, so encode falls back to 0,0 and rows
    // unless options say otherwise.
    write("cols.lfg", authoring::writeLfg(lfgPicture(16, 3, ScanOrder::columns, 6)));
    ASSERT_EQ(run({"convert", "cols.lfg", "-o", "cols.png"}).status, 0);
    ASSERT_EQ(run({"convert", "cols.lfg", "-o", "cols.bmp"}).status, 0);
    // An 8x1 4-bit picture: bytes 0x01 and 0x10 make pixels 1 and 2 index 1 and the rest index 0.
    host::Picture picture;
    picture.width = 8;
    picture.height = 1;
    picture.bitCount = 4;
    picture.palette = {{0, 0, 0}, {255, 255, 255}};
    picture.rows = {0x01, 0x10, 0x00, 0x00};
    // bare.png has no origin at all.
    write("bare.png", host::encodePng(picture, 6));
    // negative.png records oFFs of -8,0.
    picture.left = -8;
    write("negative.png", host::encodePng(picture, 6, host::originOf(picture, "LFG", "rows")));
    // odd.png records an unknown format.
    write("odd.png", host::encodePng(picture, 6, {std::nullopt, "GIF", "rows"}));
    // diagonal.png records an unknown scan order.
    write("diagonal.png", host::encodePng(picture, 6, {std::nullopt, "LFG", "diagonal"}));

    const struct {
        std::vector<std::string> args;
        std::string result;  // the output's info --json from "left" on, or the error
    } cases[] = {
        {{"cols.png", "-o", "x.lfg"},
         "\"left\": 16, \"top\": 3, \"width\": 24, \"height\": 5, \"depth\": 4, \"colors\": 16, "
         "\"scan\": \"columns\"}\n"},
        {{"cols.png", "-o", "x.lfg", "--left", "8"},
         "\"left\": 8, \"top\": 3, \"width\": 24, \"height\": 5, \"depth\": 4, \"colors\": 16, "
         "\"scan\": \"columns\"}\n"},
        {{"cols.png", "-o", "x.lfg", "--top", "0", "--scan", "rows"},
         "\"left\": 16, \"top\": 0, \"width\": 24, \"height\": 5, \"depth\": 4, \"colors\": 16, "
         "\"scan\": \"rows\"}\n"},
        {{"cols.png", "-o", "x.lf2", "--format", "lf2"},
         "\"left\": 16, \"top\": 3, \"width\": 24, \"height\": 5, \"depth\": 8, \"colors\": 16}\n"},
        {{"cols.bmp", "-o", "x.lfg"},
         "\"left\": 0, \"top\": 0, \"width\": 24, \"height\": 5, \"depth\": 4, \"colors\": 16, "
         "\"scan\": \"rows\"}\n"},
        {{"cols.bmp", "-o", "x.lfg", "--left", "16", "--top", "3", "--scan", "columns"},
         "\"left\": 16, \"top\": 3, \"width\": 24, \"height\": 5, \"depth\": 4, \"colors\": 16, "
         "\"scan\": \"columns\"}\n"},
        {{"bare.png", "-o", "x.lfg"},
         "\"left\": 0, \"top\": 0, \"width\": 8, \"height\": 1, \"depth\": 4, \"colors\": 16, "
         "\"scan\": \"rows\"}\n"},
        {{"negative.png", "-o", "x.lfg", "--left", "0"},
         "\"left\": 0, \"top\": 0, \"width\": 8, \"height\": 1, \"depth\": 4, \"colors\": 16, "
         "\"scan\": \"rows\"}\n"},
        {{"cols.png", "-o", "x.lf2"},
         "vantor: x.lf2: is named .lf2 but cols.png records an LFG picture; give --format to "
         "change it\n"},
        {{"cols.png", "-o", "x.lfg", "--format", "lf2"},
         "vantor: x.lfg: is named .lfg but --format asks for LF2\n"},
        {{"negative.png", "-o", "x.lfg"},
         "vantor: negative.png: records the position -8,0 (oFFs), which no picture can have; "
         "give --left and --top\n"},
        {{"odd.png", "-o", "x.lfg"},
         "vantor: odd.png: records the format \"GIF\" (vantor:format), which encode does not "
         "write\n"},
        {{"diagonal.png", "-o", "x.lfg"},
         "vantor: diagonal.png: records the scan order \"diagonal\" (vantor:scan); give --scan "
         "rows or --scan columns\n"},
    };
    // Each case starts with neither output present, so the exists() check after a refusal means
    // something despite -f.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"encode", "-q", "-f"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::filesystem::remove(dir.path() / "x.lfg");
        std::filesystem::remove(dir.path() / "x.lf2");
        const auto encoded = run(args);
        // Results starting with "vantor: " are expected errors: status 1, that exact stderr, and
        // no output file.
        if (c.result.starts_with("vantor: ")) {
            EXPECT_EQ(encoded.status, 1);
            EXPECT_EQ(encoded.err, c.result);
            EXPECT_FALSE(exists("x.lfg") || exists("x.lf2"));
            continue;
        }
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        // c.args[2] is always the output name, because every case reads input, "-o", output and
        // then any options.
        const std::string json = infoJson(c.args[2]);
        EXPECT_EQ(json.substr(json.find("\"left\"")), c.result);
    }
}

// Originals whose palettes hold each colour once, so that a colour names
// one index.
LfgImage distinctLfg() {
    // Palette entry i is (i, 15-i, i*7%16). The first component alone differs for each i, so no
    // colour repeats and a colour names exactly one index.
    LfgImage image = lfgPicture(16, 8, ScanOrder::columns, 7);
    for (uint8_t i = 0; i < 16; ++i) {
        image.palette[i] = {i, static_cast<uint8_t>(15 - i), static_cast<uint8_t>(i * 7 % 16)};
    }
    return image;
}

// Entry i is (i, 255-i, i*3). The first component is distinct for all 200 entries, and i*3 wraps
// in the cast for i above 85.
Lf2Image distinctLf2() {
    Lf2Image image = lf2Picture(5, 11, 8);
    for (size_t i = 0; i < image.palette.size(); ++i) {
        image.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                            static_cast<uint8_t>(i * 3)};
    }
    return image;
}

// A few pixels changed to other colours of the palette.
std::vector<uint8_t> edited(std::vector<uint8_t> pixels, size_t colours) {
    // Pixel 0 always moves to the next index; with 16 colours, 15 becomes 0. Pixels 7 and the last
    // are set to 2 and 3. At least eight pixels and four colours are needed.
    pixels[0] = static_cast<uint8_t>((pixels[0] + 1) % colours);
    pixels[7] = 2;
    pixels.back() = 3;
    return pixels;
}

// --like takes format, position, scan order and palette from the original
// and maps the edited image's colours to it exactly, whatever the image's
// palette order or colour type.
TEST_F(RoundTripPictures, LikeMapsEditedColoursToTheOriginalsPalette) {
    LfgImage lfg = distinctLfg();
    write("orig.lfg", authoring::writeLfg(lfg));
    // lfg.pixels now holds the edit, which is both the content of edited.lfg and the indices
    // expected back.
    lfg.pixels = edited(lfg.pixels, 16);
    write("edited.lfg", authoring::writeLfg(lfg));
    Lf2Image lf2 = distinctLf2();
    write("orig.lf2", authoring::writeLf2(lf2));
    lf2.pixels = edited(lf2.pixels, lf2.palette.size());
    write("edited.lf2", authoring::writeLf2(lf2));

    const struct {
        const char* extension;
        uint32_t width, height;
        unsigned bitCount;
        std::vector<uint8_t> pixels;  // the edit
    } originals[] = {
        {"lfg", lfg.width, lfg.height, 4, lfg.pixels},
        {"lf2", lf2.width, lf2.height, 8, lf2.pixels},
    };
    for (const auto& o : originals) {
        const std::string original = std::string("orig.") + o.extension;
        const std::string output = std::string("out.") + o.extension;
        // The original's palette as its decoded PNG holds it. This is the palette every encoded
        // result must carry.
        const std::vector<host::Rgb> palette = decoded(original).palette;
        std::vector<host::Rgb> colours;
        for (uint8_t i : o.pixels) colours.push_back(palette[i]);
        // Reversing the palette and mapping index i to size-1-i keeps each pixel's colour while
        // changing every index. With 16 colours, index 2 becomes 13, and reversed[13] is
        // palette[2].
        std::vector<host::Rgb> reversed(palette.rbegin(), palette.rend());
        std::vector<uint8_t> reversedIndices;
        for (uint8_t i : o.pixels)
            reversedIndices.push_back(static_cast<uint8_t>(palette.size() - 1 - i));

        write("reordered.png",
              host::encodePng(pictureOf(o.width, o.height, o.bitCount, reversed, reversedIndices),
                              6));
        // rgb.png and rgba.png hold the same colours as direct colour. In rgba.png every alpha is
        // 255, so all pixels are opaque.
        write("rgb.png", test::directPng(o.width, o.height, colours));
        write("rgba.png", test::directPng(o.width, o.height, colours,
                                          std::vector<uint8_t>(colours.size(), 255)));
        // A BMP of the edited picture, which records no origin; --like must supply it.
        const auto bmp =
            run({"convert", std::string("edited.") + o.extension, "-o", "edited.bmp", "-f"});
        ASSERT_EQ(bmp.status, 0) << bmp.err;

        // Every input must come back with exactly the edited indices, the original palette and the
        // original's info. Empty stderr means no colour was mapped to a nearest one.
        for (const char* input : {"reordered.png", "rgb.png", "rgba.png", "edited.bmp"}) {
            SCOPED_TRACE(std::string(input) + " like " + original);
            const auto encoded =
                run({"encode", input, "--like", original, "-o", output, "-f", "-q"});
            ASSERT_EQ(encoded.status, 0) << encoded.err;
            EXPECT_EQ(encoded.err, "");
            const host::IndexedImage result = decoded(output);
            EXPECT_EQ(result.indices, o.pixels);
            EXPECT_EQ(result.palette, palette);
            const std::string got = infoJson(output), want = infoJson(original);
            EXPECT_EQ(got.substr(got.find("\"left\"")), want.substr(want.find("\"left\"")));
        }
    }
}

// A colour the original's palette lacks is named with its first pixel and
// count, or with --nearest mapped to the nearest colour and counted; a pixel
// that is not opaque is named; and --like fixes the output's format.
TEST_F(RoundTripPictures, LikeRefusesColoursItCannotKeep) {
    const LfgImage lfg = distinctLfg();
    write("orig.lfg", authoring::writeLfg(lfg));
    // Colours are taken from the decoded palette, since that is what --like compares against.
    const std::vector<host::Rgb> palette = decoded("orig.lfg").palette;
    std::vector<host::Rgb> colours;
    for (uint8_t i : lfg.pixels) colours.push_back(palette[i]);
    // Two pixels one step off colour 9, first at 3,1; one far off every colour.
    const host::Rgb offNine = {static_cast<uint8_t>(palette[9][0] + 1), palette[9][1],
                               palette[9][2]};
    // Index width+3 is x=3, y=1, the first off pixel in row order. width*2+20 is x=20, y=2.
    colours[lfg.width + 3] = offNine;
    colours[2 * lfg.width + 20] = offNine;
    write("off.png", test::directPng(lfg.width, lfg.height, colours));
    // clear.png matches off.png except for alpha 0 at x=5, y=2.
    std::vector<uint8_t> alphas(colours.size(), 255);
    alphas[2 * lfg.width + 5] = 0;
    write("clear.png", test::directPng(lfg.width, lfg.height, colours, alphas));
    // "#RRGGBB" is seven characters plus the terminator, which fits in eight.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", offNine[0], offNine[1], offNine[2]);

    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"off.png", "--like", "orig.lfg", "-o", "x.lfg"},
         1,
         std::string("vantor: off.png: colour ") + hex +
             " (first at 3,1, 2 pixels) is not in the palette of orig.lfg; --nearest maps such "
             "colours to the nearest\n"},
        {{"off.png", "--like", "orig.lfg", "-o", "x.lfg", "--nearest"},
         0,
         "vantor: off.png: 2 pixels of 1 colour not in the palette of orig.lfg changed to the "
         "nearest colour\n"},
        {{"clear.png", "--like", "orig.lfg", "-o", "x.lfg"},
         1,
         "vantor: clear.png: pixel 5,2 is not opaque (alpha 0); pictures have no transparency\n"},
        {{"off.png", "--like", "orig.lfg", "-o", "x.lf2", "--nearest"},
         1,
         "vantor: x.lf2: is to be named .lf2 but orig.lfg is an LFG picture\n"},
        {{"off.png", "-o", "x.lfg"},
         1,
         "vantor: off.png: not an indexed (palette) PNG; convert it to at most 256 colours first, "
         "or give --like ORIGINAL to map its colours to that picture's\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"encode", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto encoded = run(args);
        EXPECT_EQ(encoded.status, c.status);
        EXPECT_EQ(encoded.err, c.err);
        // x.lfg exists exactly when the case succeeds. x.lf2 is refused in its only case.
        EXPECT_EQ(exists("x.lfg"), c.status == 0);
        EXPECT_FALSE(exists("x.lf2"));
        if (c.status != 0) continue;
        // With --nearest, both off pixels become index 9, and every other pixel keeps its index.
        std::vector<uint8_t> nearest = lfg.pixels;
        nearest[lfg.width + 3] = 9;
        nearest[2 * lfg.width + 20] = 9;
        EXPECT_EQ(decoded("x.lfg").indices, nearest);
        std::filesystem::remove(dir.path() / "x.lfg");
    }
}

// An indexed PNG whose colours fit LFG in number but lie high in a larger
// palette is renumbered, colours and all, unless --like fixes the palette.
TEST_F(RoundTripPictures, HighIndicesAreCompactedForLfg) {
    // Colour i of a 256-colour palette, each a colour LFG holds exactly.
    std::vector<host::Rgb> wide;
    // Colour i is (i%16*17, i/16*17, 0). Components are multiples of 17 that LFG's 0..15 scale
    // holds exactly. For i=100 that gives (68, 102, 0).
    for (unsigned i = 0; i < 256; ++i) {
        wide.push_back({static_cast<uint8_t>(i % 16 * 17), static_cast<uint8_t>(i / 16 * 17), 0});
    }
    LfgImage lfg = distinctLfg();
    // The original's entry i is set to wide[100+i] scaled to 0..15, so with --like, index 100+i
    // maps to i.
    for (uint8_t i = 0; i < 16; ++i) {
        const host::Rgb c = wide[100 + i];
        lfg.palette[i] = {static_cast<uint8_t>(c[0] / 17), static_cast<uint8_t>(c[1] / 17), 0};
    }
    write("orig.lfg", authoring::writeLfg(lfg));
    // An 8-bit PNG over all 256 wide colours, where pixel p uses used[p % size]. Its 120 pixels
    // cover every value in used, since no list here has more than 17 entries.
    const auto shifted = [&](std::vector<uint8_t> used) {
        std::vector<uint8_t> indices;
        for (size_t p = 0; p < lfg.pixels.size(); ++p) indices.push_back(used[p % used.size()]);
        return host::encodePng(pictureOf(lfg.width, lfg.height, 8, wide, indices), 6);
    };
    // sparse is out of order on purpose. Renumbering follows index value, so 3, 40 and 200 become
    // 0, 1 and 2, which makes {200, 3, 40} map to {2, 0, 1}.
    std::vector<uint8_t> high, sparse = {200, 3, 40}, seventeen;
    for (uint8_t i = 0; i < 16; ++i) high.push_back(static_cast<uint8_t>(100 + i));
    for (uint8_t i = 0; i < 17; ++i) seventeen.push_back(i);

    const struct {
        std::vector<uint8_t> used;  // pixel p takes used[p % size]
        bool like;
        std::string err;
        std::vector<uint8_t> renumbered;  // the index each of `used` becomes
    } cases[] = {
        {high,
         false,
         "vantor: in.png: the 16 colours in use (100 to 115) renumbered 0 to 15\n",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {sparse,
         false,
         "vantor: in.png: the 3 colours in use (3 to 200) renumbered 0 to 2\n",
         {2, 0, 1}},
        {high, true, "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {seventeen, false, "vantor: in.png: uses 17 colours; LFG pictures have 16 (0 to 15)\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.used) + (c.like ? " like orig.lfg" : ""));
        write("in.png", shifted(c.used));
        std::vector<std::string> args = {"encode", "in.png", "-o", "x.lfg", "-f", "-q"};
        if (c.like) args.insert(args.end(), {"--like", "orig.lfg"});
        const auto encoded = run(args);
        EXPECT_EQ(encoded.err, c.err);
        // An empty renumbered list marks a refusal, so status must be 1 and nothing is checked
        // further.
        ASSERT_EQ(encoded.status, c.renumbered.empty() ? 1 : 0);
        if (c.renumbered.empty()) continue;
        const host::IndexedImage result = decoded("x.lfg");
        for (size_t p = 0; p < lfg.pixels.size(); ++p) {
            const size_t k = p % c.used.size();
            // Each pixel must take its renumbered index, and the palette entry there must still be
            // the wide colour it used. This shows that colours move with their indices.
            ASSERT_EQ(result.indices[p], c.renumbered[k]) << "pixel " << p;
            EXPECT_EQ(result.palette[c.renumbered[k]], wide[c.used[k]]);
        }
    }
}

}  // namespace
}  // namespace vantor
