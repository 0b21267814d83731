// vantor given inputs that are not what they seem: FIFOs, devices, folders
// and links to them are refused without being opened for reading; files
// beyond what the plug-ins read are refused by name and limit; a PNG whose
// header claims gigabytes is refused from the header, before anything is
// allocated for its picture.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using authoring::PakMember;

#if defined(__SANITIZE_ADDRESS__)
// Chosen at compile time from GCC's __SANITIZE_ADDRESS__ or Clang's __has_feature. runLimited
// reads it to leave out the address-space limit.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// 1,048,576 bytes, so the 64 MiB limit the tests probe is 64 * kMiB = 67,108,864 bytes.
constexpr uint64_t kMiB = uint64_t{1} << 20;

// An 8 x 2 picture with pixel values 0 to 15. Its width of 8 meets the multiple-of-8 rule that LFG
// widths must follow, and its height of 2 is the "height 2" in the --top messages once convert
// turns it into small.png.
std::vector<uint8_t> smallLfg() {
    authoring::LfgImage image;
    image.width = 8;
    image.height = 2;
    for (uint8_t i = 0; i < 16; ++i) image.pixels.push_back(i);
    return authoring::writeLfg(image);
}

std::vector<PakMember> elevenMembers() {
    std::vector<PakMember> members;
    // Eleven one-byte members named FILE10.BIN to FILE20.BIN, so every name has the same length.
    for (int i = 0; i < 11; ++i) members.push_back({"FILE" + std::to_string(10 + i) + ".BIN", {1}});
    return members;
}

// PNG chunks carry a CRC-32 of their type and data.
uint32_t crc32(const uint8_t* bytes, size_t count) {
    // Reflected CRC-32 with polynomial 0xEDB88320, starting from all ones and complemented at the
    // end, which is the form PNG checks.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only then, with no branch; the shift binds before ^.
        for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void appendBig32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG stores integers; 65535 becomes 00 00 FF FF.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // The length counts only the data, never the four type letters.
    appendBig32(out, static_cast<uint32_t>(data.size()));
    // Exactly four characters are copied from type, so callers must pass four-letter chunk names.
    // Type and data share one buffer because that buffer is both what is written and what the CRC
    // covers.
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendBig32(out, crc32(typed.data(), typed.size()));
}

// An 8-bit palette PNG whose header claims width × height, with a palette and
// an image stream of a few bytes: the whole file is about a hundred bytes.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    appendBig32(header, width);
    appendBig32(header, height);
    // IHDR is 13 bytes: width, height, then depth, colour type, compression, filter and interlace.
    header.insert(header.end(), {8, 3, 0, 0, 0});  // depth 8, palette, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "PLTE", {0, 0, 0, 255, 255, 255});
    // The IDAT bytes are the same whatever size is claimed, so only IHDR can tell a decoder how
    // big the picture is.
    appendChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    appendChunk(png, "IEND", {});
    return png;
}

class InputFaults : public test::VantorInFolder {
protected:
    // vantor within 30 seconds, so that a run that blocks fails the test
    // instead of hanging it, and (but under AddressSanitizer, whose shadow
    // memory takes terabytes of address space) within 1 GiB of it.
    test::Run runLimited(const std::vector<std::string>& args) const {
        // The script is written once per fixture folder and then reused by every later run in the
        // test.
        const fs::path script = dir.path() / "limited.sh";
        if (!fs::exists(script)) {
            // ulimit -v counts KiB, so 1048576 is 1 GiB. exec makes timeout the process that is
            // waited for, and a run it kills exits with 124 rather than the 1 the tests expect.
            // "$@" forwards the arguments unchanged.
            std::ofstream(script) << "#!/bin/sh\n"
                                  << (kAddressSanitizer ? "" : "ulimit -v 1048576\n")
                                  << "exec timeout 30 '" VANTOR_TEST_PROGRAM "' \"$@\"\n";
            // owner_all gives read, write and execute, which the script needs to be run.
            fs::permissions(script, fs::perms::owner_all);
        }
        return test::runVantor(args, dir.path(), {}, script.string());
    }

    // A file of `size` bytes that starts with `head` and takes no disk
    // beyond it.
    void writeSparse(const std::string& name, const std::vector<uint8_t>& head,
                     uint64_t size) const {
        // resize_file pads with zeros past head. A size smaller than head would cut head short, so
        // callers pass at least its length.
        write(name, head);
        fs::resize_file(dir.path() / name, size);
    }
};

TEST_F(InputFaults, SpecialFilesAreRefusedByEveryCommandWithoutBlocking) {
    // Opening a FIFO for reading with no writer blocks. Without runLimited's timeout, a command
    // that opened it would hang the suite.
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder");
    // The message expected for zero-link is the device one, so vantor must judge the link by its
    // target.
    fs::create_symlink("/dev/zero", dir.path() / "zero-link");
    const struct {
        std::string input;
        std::string problem;
    } inputs[] = {
        {"pipe", "is a FIFO, not a regular file"},
        {"/dev/zero", "is a device, not a regular file"},
        {"zero-link", "is a device, not a regular file"},
        {"folder", "is a folder"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"info", "@"},
        {"list", "@"},
        {"extract", "@", "-o", "out"},
        {"convert", "@", "-o", "x.png"},
        {"encode", "@", "-o", "x.lfg"},
        {"pack", "--plain", "@", "-o", "x.pak"},
    };
    for (const auto& input : inputs) {
        // args is a copy, so each input gets a fresh "@". Binding by reference would overwrite the
        // placeholder after the first input.
        for (std::vector<std::string> args : commands) {
            for (std::string& arg : args) {
                if (arg == "@") arg = input.input;
            }
            SCOPED_TRACE(testing::PrintToString(args));
            const auto result = runLimited(args);
            EXPECT_EQ(result.status, 1);
            // Equality means the refusal is the only thing written to standard error.
            EXPECT_EQ(result.err, "vantor: " + input.input + ": " + input.problem + "\n");
        }
    }
    for (const char* output : {"x.png", "x.lfg", "x.pak"}) EXPECT_FALSE(exists(output)) << output;
}

TEST_F(InputFaults, InputsBeyondWhatThePluginsReadAreRefusedNamingTheLimit) {
    // 67,108,865 bytes, one past the 64 MiB limit.
    const uint64_t overPicture = 64 * kMiB + 1;
    writeSparse("big.lfg", smallLfg(), overPicture);
    // The PNG header claims only 8 x 1, so the refusal must come from the file's size rather than
    // its header.
    writeSparse("big.png", pngClaiming(8, 1), overPicture);
    writeSparse("BIGGEST.BIN", {}, overPicture);
    // 2,147,483,649 bytes, one past 2 GiB; the scrambled archive is the head and zeros fill the
    // rest.
    writeSparse("big.pak", authoring::writeScrambledPak(elevenMembers()), (uint64_t{2} << 30) + 1);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"info", "big.lfg"}, "vantor: big.lfg: larger than the 64 MiB limit\n"},
        {{"info", "--json", "big.lfg"}, "vantor: big.lfg: larger than the 64 MiB limit\n"},
        {{"convert", "big.lfg", "-o", "x.png"}, "vantor: big.lfg: larger than the 64 MiB limit\n"},
        {{"encode", "big.png", "-o", "x.lfg"}, "vantor: big.png: larger than the 64 MiB limit\n"},
        {{"pack", "--plain", "BIGGEST.BIN", "-o", "x.pak"},
         "vantor: BIGGEST.BIN: larger than the 64 MiB limit\n"},
        {{"list", "big.pak"}, "vantor: big.pak: larger than the 2 GiB limit\n"},
        {{"extract", "big.pak", "-o", "out"}, "vantor: big.pak: larger than the 2 GiB limit\n"},
        {{"info", "big.pak"}, "vantor: big.pak: larger than the 2 GiB limit\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = runLimited(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
    }
    for (const char* output : {"x.png", "x.lfg", "x.pak"}) EXPECT_FALSE(exists(output)) << output;

    // At the limit the size is no objection: what the plug-in makes of the
    // bytes decides.
    writeSparse("limit.lfg", smallLfg(), 64 * kMiB);
    const auto atLimit = runLimited({"convert", "limit.lfg", "-o", "x.png"});
    // Only the absence of "limit" is checked, not the status: the zero padding may still make the
    // plug-in fail, for its own reasons.
    EXPECT_EQ(atLimit.err.find("limit"), std::string::npos) << atLimit.err;
}

// The archive lists the member and the plug-in would refuse to extract it:
// the host says why.
TEST_F(InputFaults, AMemberBeyondTheLimitIsNamedWithTheReason) {
    std::vector<uint8_t> archive = authoring::writePlainPak(
        std::vector<PakMember>{{"SMALL.BIN", {1, 2, 3}}, {"BIGGEST.BIN", {4}}});
    // The second entry's size field, 28 bytes an entry after the 4-byte count.
    const size_t sizeField = 4 + 28 + 24;
    const uint32_t claimed = 64 * kMiB + 1;
    // The size is stored lowest byte first, so 67,108,865 is written as 01 00 00 04.
    for (int k = 0; k < 4; ++k) archive[sizeField + k] = static_cast<uint8_t>(claimed >> 8 * k);
    const uint64_t position = archive.size() - 1;
    // The file is sized so that a member starting at its last byte, where BIGGEST.BIN's one byte
    // sits, finds all its claimed bytes present. The file stays far below the 2 GiB archive limit.
    writeSparse("a.pak", archive, position + claimed);
    // Writing to a folder, converting with --png and writing to standard output "-" must each
    // refuse.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"extract", "a.pak", "BIGGEST.BIN", "-o", "out"},
          std::vector<std::string>{"extract", "a.pak", "BIGGEST.BIN", "--png", "-o", "out"},
          std::vector<std::string>{"extract", "a.pak", "BIGGEST.BIN", "-o", "-"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto result = runLimited(args);
        EXPECT_EQ(result.status, 1);
        // A search rather than equality, since other lines may come with the refusal.
        EXPECT_NE(result.err.find("vantor: a.pak: BIGGEST.BIN: larger than the 64 MiB limit\n"),
                  std::string::npos)
            << result.err;
    }
}

// Peak memory of the runs this test made, which each run alone in its
// process.
uint64_t peakChildBytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // On Linux ru_maxrss is in KiB. For children it is the largest peak of any waited-for child,
    // not a sum.
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

TEST_F(InputFaults, APngHeaderClaimingGigabytesIsRefusedBeforeAnythingIsAllocated) {
    write("huge.png", pngClaiming(65535, 65535));
    write("tall.png", pngClaiming(8192, 65536));
    // 16384 x 16384 is 256 Mi pixels against encode's cap of 64 Mi.
    write("square.png", pngClaiming(16384, 16384));
    // Under 128 bytes on disk, though its header claims about 4.3 billion pixels.
    ASSERT_LT(read("huge.png").size(), 128u);
    const auto small = run({"convert", write("small.lfg", smallLfg()), "-o", "small.png"});
    ASSERT_EQ(small.status, 0) << small.err;
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"encode", "huge.png", "-o", "x.lf2"},
         "vantor: huge.png: 65535 x 65535 is larger than an LF2 picture can be (pixel block over "
         "4 GiB)\n"},
        {{"encode", "huge.png", "-o", "x.lfg"},
         "vantor: huge.png: LFG pictures are a positive multiple of 8 pixels wide; this one is "
         "65535\n"},
        {{"encode", "tall.png", "-o", "x.lfg"},
         "vantor: tall.png: 8192 x 65536 is larger than an LFG picture can be (pixel block over "
         "2 GiB)\n"},
        {{"encode", "square.png", "-o", "x.lf2"},
         "vantor: square.png: 16384 x 16384 is more pixels than encode takes (at most 64 Mi)\n"},
        {{"encode", "small.png", "-o", "x.lfg", "--top", "65535"},
         "vantor: small.png: top 65535 + height 2 runs past the 65536 rows an LFG picture can "
         "reach\n"},
        {{"encode", "small.png", "-o", "x.lfg", "--top", "999999999"},
         "vantor: small.png: top 999999999 + height 2 runs past the 65536 rows an LFG picture "
         "can reach\n"},
        {{"encode", "small.png", "-o", "x.lf2", "--format", "lf2", "--top", "65536"},
         "vantor: small.png: position 0,65536 is beyond the 65535 an LF2 picture can be at\n"},
        {{"encode", "small.png", "-o", "x.lfg", "--left", "524288"},
         "vantor: small.png: left 524288 + width 8 runs past the 524288 columns an LFG picture "
         "can reach\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = runLimited(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
    }
    EXPECT_FALSE(exists("x.lfg"));
    EXPECT_FALSE(exists("x.lf2"));
    // A buffer for square.png alone, at even one byte per pixel, would be 256 MiB. This check also
    // holds under AddressSanitizer, where runLimited sets no memory limit.
    EXPECT_LT(peakChildBytes(), 256 * kMiB);

    // The last row and column a picture can reach are taken, and read back there.
    const auto atEdge =
        runLimited({"encode", "small.png", "-o", "edge.lfg", "--top", "65534", "--left", "524280"});
    ASSERT_EQ(atEdge.status, 0) << atEdge.err;
    const auto info = run({"info", "edge.lfg"});
    // info must report the picture's size and the position it was encoded at.
    EXPECT_NE(info.out.find("8x2 at 524280,65534"), std::string::npos) << info.out;
}

TEST_F(InputFaults, PackRefusesNamesExtractWouldRefuse) {
    const struct {
        std::string file;
        std::string problem;
    } cases[] = {
        {"A:B.TXT", "has ':': the archive plug-in would not extract it\n"},
        {"A\\B.TXT", "has '\\': the archive plug-in would not extract it\n"},
        {std::string("A\x01") + "B.TXT",
         "has a control character: the archive plug-in would not "
         "extract it\n"},
        {"...",
         "is only dots and spaces, which names the folder itself: the archive plug-in "
         "would not extract it\n"},
        {"AUX.TXT",
         "is a reserved device name on Windows: the archive plug-in would not extract it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        // The file is created under the name pack must refuse, so the refusal cannot come from a
        // missing file.
        write(c.file, {1, 2, 3});
        // With --plain only the bad file is packed. Otherwise the eleven members are named after
        // it.
        for (const bool plain : {true, false}) {
            std::vector<std::string> args = {"pack", "-o", "x.pak", c.file};
            if (plain) args.push_back("--plain");
            // The members are written on both passes but named on the command line only when not
            // plain.
            for (const PakMember& m : elevenMembers()) {
                write(m.name, m.bytes);
                if (!plain) args.push_back(m.name);
            }
            const auto result = run(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_NE(result.err.find("member name"), std::string::npos) << result.err;
            // ends_with needs C++20. It lets the message begin with whatever the host puts before
            // the reason.
            EXPECT_TRUE(result.err.ends_with(c.problem)) << result.err;
            EXPECT_FALSE(exists("x.pak"));
        }
    }
}

}  // namespace
}  // namespace vantor
