// Pictures that go back as they came: a PNG written by extract or convert
// remembers the picture's format, position and scan order, and encode puts
// an edited PNG back with them.
#include <gtest/gtest.h>

#include <random>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "host/png_codec.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

using authoring::Lf2Image;
using authoring::LfgImage;
using authoring::ScanOrder;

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

class RoundTripPictures : public test::VantorInFolder {
protected:
    // The picture as the plug-in decodes it, through convert: indices and
    // palette as its PNG holds them.
    host::IndexedImage decoded(const std::string& picture) {
        const auto converted = run({"convert", picture, "-o", "decoded.png", "-f"});
        EXPECT_EQ(converted.status, 0) << converted.err;
        return host::decodeIndexedPng(read("decoded.png"), picture);
    }

    std::string infoJson(const std::string& file) {
        const auto info = run({"info", "--json", file});
        EXPECT_EQ(info.status, 0) << info.err;
        return info.out;
    }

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
    std::vector<authoring::PakMember> members;
    for (const auto& c : cases) members.push_back({c.member, c.bytes});
    write("a.pak", authoring::writePlainPak(members));
    const auto extracted = run({"extract", "a.pak", "--png", "-o", "d", "-q"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        write(c.member, c.bytes);
        const std::string png = "d/" + std::string(c.member).substr(0, 4) + ".png";
        EXPECT_EQ(run({"info", png}).out, png + ": PNG image, " + c.info + "\n");
        const auto encoded = run({"encode", png, "-o", c.encodedAs, "-f", "-q"});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        expectSamePicture(c.encodedAs, c.member);
    }
}

// info says the scan order of an LFG picture, and whether a PNG holds an
// origin, in sentences and in JSON.
TEST_F(RoundTripPictures, InfoTellsScanOrderAndStoredOrigin) {
    write("cols.lfg", authoring::writeLfg(lfgPicture(8, 2, ScanOrder::columns, 5)));
    ASSERT_EQ(run({"convert", "cols.lfg", "-o", "cols.png"}).status, 0);
    host::Picture plain;
    plain.width = 3;
    plain.height = 1;
    plain.bitCount = 8;
    plain.palette = {{1, 2, 3}, {4, 5, 6}};
    plain.rows = {0, 1, 0, 0};
    write("plain.png", host::encodePng(plain, 6));

    const auto text = run({"info", "cols.lfg", "cols.png", "plain.png"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "cols.lfg: LFG picture (ostrin), 24x5 at 8,2, 4 bits per pixel, scan order columns\n"
              "cols.png: PNG image, 24x5, indexed (4-bit, palette of 16 colours); origin LFG "
              "picture at 8,2, scan order columns\n"
              "plain.png: PNG image, 3x1, indexed (8-bit, palette of 2 colours); no origin "
              "stored\n");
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
}

// An option given wins over what the PNG records; the output's name must
// agree with the format chosen, and a record encode cannot follow is refused.
TEST_F(RoundTripPictures, OptionsWinOverTheRecordedOrigin) {
    write("cols.lfg", authoring::writeLfg(lfgPicture(16, 3, ScanOrder::columns, 6)));
    ASSERT_EQ(run({"convert", "cols.lfg", "-o", "cols.png"}).status, 0);
    host::Picture picture;
    picture.width = 8;
    picture.height = 1;
    picture.bitCount = 4;
    picture.palette = {{0, 0, 0}, {255, 255, 255}};
    picture.rows = {0x01, 0x10, 0x00, 0x00};
    write("bare.png", host::encodePng(picture, 6));
    picture.left = -8;
    write("negative.png", host::encodePng(picture, 6, host::originOf(picture, "LFG", "rows")));
    write("odd.png", host::encodePng(picture, 6, {std::nullopt, "GIF", "rows"}));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"encode", "-q", "-f"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::filesystem::remove(dir.path() / "x.lfg");
        std::filesystem::remove(dir.path() / "x.lf2");
        const auto encoded = run(args);
        if (c.result.starts_with("vantor: ")) {
            EXPECT_EQ(encoded.status, 1);
            EXPECT_EQ(encoded.err, c.result);
            EXPECT_FALSE(exists("x.lfg") || exists("x.lf2"));
            continue;
        }
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        const std::string json = infoJson(c.args[2]);
        EXPECT_EQ(json.substr(json.find("\"left\"")), c.result);
    }
}

}  // namespace
}  // namespace vantor
