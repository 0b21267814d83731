// The writers refuse exactly what the readers refuse: for each limit, a case
// at it is written and read back by the reader, and one past it is refused
// by the writer (and, where the file's fields can hold it, by the reader).
// Pictures too large to make whole are checked from their header alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/format_checks.h"
#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "frame/byte_layout.h"
#include "frame/format_limits.h"
#include "frame/movable_block.h"
#include "lf2/lf2_decoder.h"
#include "lf2/lf2_header.h"
#include "lfg/lfg_decoder.h"
#include "lfg/lfg_header.h"
#include "tests/pak/kavrel_host.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

// One placement case: edges and size are 64-bit so that values past 32 bits, such as a top of
// 4294967295, reach the checks unwrapped; writable is the verdict expected from the writer's
// geometry check and, where the header's fields can hold the geometry, from the reader too.
struct Geometry {
    const char* name;
    uint64_t left, top, width, height;
    bool writable;
};

// Small enough to make whole and decode.
bool cheap(const Geometry& g) { return g.width * g.height <= (uint64_t{1} << 20); }

// The message a writer threw, or empty when it wrote the file.
template <class Write>
std::string refusalOf(Write write) {
    // Only std::invalid_argument counts as a refusal; any other exception escapes and fails the
    // test, and a file that is written is simply dropped.
    try {
        write();
    } catch (const std::invalid_argument& refused) {
        return refused.what();
    }
    return {};
}

// LFG: the header's edges hold the geometry when it lies on the 8-pixel grid
// within 16-bit edges.
bool lfgFieldsHold(const Geometry& g) {
    // LFG stores its horizontal edges in 8-pixel columns, so width and left must be multiples of
    // 8. A width of 12 would be stored as column 0 and read back as 8 pixels, so such cases skip
    // the reader check.
    return g.width > 0 && g.height > 0 && g.width % 8 == 0 && g.left % 8 == 0 &&
           g.left + g.width <= limits::kMaxLfgWidth && g.top + g.height <= limits::kMaxLfgHeight;
}

bool lfgReaderAccepts(const Geometry& g) {
    // Only a header is built, with no pixel data. x1 and y1 are inclusive, and x0 and x1 count
    // columns: left 524280 with width 8 gives x0 = x1 = 65535. The casts cut values to 16 bits,
    // which is why callers check lfgFieldsHold first.
    lfg::HeaderLayout layout{};
    layout.x0.set(static_cast<uint16_t>(g.left / 8));
    layout.y0.set(static_cast<uint16_t>(g.top));
    layout.x1.set(static_cast<uint16_t>((g.left + g.width) / 8 - 1));
    layout.y1.set(static_cast<uint16_t>(g.top + g.height - 1));
    uint8_t bytes[sizeof layout];
    storeLayout(layout, bytes);
    return lfg::checkGeometry(lfg::parseHeader(bytes, sizeof bytes)) == Status::ok;
}

// Every pixel is 7. The pixel count is computed in 64 bits, and this is only called for cheap
// geometries, so it makes at most 2^20 pixels.
authoring::LfgImage lfgImage(const Geometry& g) {
    authoring::LfgImage image;
    image.left = static_cast<uint32_t>(g.left);
    image.top = static_cast<uint32_t>(g.top);
    image.width = static_cast<uint32_t>(g.width);
    image.height = static_cast<uint32_t>(g.height);
    image.pixels.assign(g.width * g.height, 7);
    return image;
}

TEST(WriterReaderLimits, LfgGeometry) {
    // Each limit has a case at it and one just past it. At width 8192, for example, 65533 rows is
    // writable and 65534 is not.
    const Geometry cases[] = {
        {"widest", 0, 0, 524288, 1, true},
        {"right edge at the last column", 524280, 0, 8, 1, true},
        {"one column past the right edge", 524288, 0, 8, 1, false},
        {"tallest", 0, 0, 8, 65536, true},
        {"bottom edge at the last row", 0, 65535, 8, 1, true},
        {"one row past the bottom edge", 0, 65536, 8, 1, false},
        {"top that wraps 32 bits", 0, 4294967295, 8, 2, false},
        {"largest pixel block at width 8192", 0, 0, 8192, 65533, true},
        {"pixel block one row over 2 GiB", 0, 0, 8192, 65534, false},
        {"pixel block over 2 GiB", 0, 0, 8192, 65536, false},
        {"no width", 0, 0, 0, 1, false},
        {"width off the grid", 0, 0, 12, 1, false},
        {"left off the grid", 4, 0, 8, 1, false},
        {"no height", 0, 0, 8, 0, false},
    };
    for (const Geometry& g : cases) {
        SCOPED_TRACE(g.name);
        const auto problem = authoring::lfgGeometryProblem(g.left, g.top, g.width, g.height);
        EXPECT_EQ(!problem.has_value(), g.writable) << problem.value_or("");
        // The reader is asked only when the header can express the geometry; otherwise the cut
        // fields would describe a different picture.
        if (lfgFieldsHold(g)) {
            EXPECT_EQ(lfgReaderAccepts(g), g.writable);
        }
        // Geometries past 2^20 pixels are judged by the checks alone, never made whole.
        if (!cheap(g)) continue;
        if (!g.writable) {
            EXPECT_EQ(refusalOf([&] { authoring::writeLfg(lfgImage(g), authoring::Parse::lazy); }),
                      problem.value_or("written"));
            continue;
        }
        // A writable picture must decode through the built decoder, and its header must give back
        // each edge exactly, as signed 32-bit fields.
        const auto file = authoring::writeLfg(lfgImage(g), authoring::Parse::lazy);
        MovableBlock info, pixels;
        ASSERT_EQ(lfg::decodePicture(file.data(), file.size(), kBuiltDecoderPath, info, pixels),
                  Status::ok);
        const lfg::Header header = lfg::parseHeader(file.data(), file.size());
        EXPECT_EQ(header.left, static_cast<int32_t>(g.left));
        EXPECT_EQ(header.top, static_cast<int32_t>(g.top));
        EXPECT_EQ(header.width, static_cast<int32_t>(g.width));
        EXPECT_EQ(header.height, static_cast<int32_t>(g.height));
    }
    // The wording of the pixel-block refusal is fixed word for word.
    EXPECT_EQ(authoring::lfgGeometryProblem(0, 0, 8192, 65536).value_or(""),
              "8192 x 65536 is larger than an LFG picture can be (pixel block over 2 GiB)");
}

// LF2 stores the four values unscaled as separate fields, so each is bounded on its own. A zero
// width or height passes here and is left to the reader's geometry check.
bool lf2FieldsHold(const Geometry& g) {
    const uint64_t most = limits::kMaxLf2Field;
    return g.left <= most && g.top <= most && g.width <= most && g.height <= most;
}

bool lf2ReaderAccepts(const Geometry& g) {
    // The fields are set directly, with no division by 8 as in LFG; values over 16 bits would be
    // cut, so this runs only after lf2FieldsHold.
    lf2::HeaderLayout layout{};
    layout.left.set(static_cast<uint16_t>(g.left));
    layout.top.set(static_cast<uint16_t>(g.top));
    layout.width.set(static_cast<uint16_t>(g.width));
    layout.height.set(static_cast<uint16_t>(g.height));
    uint8_t bytes[sizeof layout];
    storeLayout(layout, bytes);
    return lf2::checkGeometry(lf2::parseHeader(bytes)) == Status::ok;
}

// All palette entries share one colour and every pixel is index 1, so colors must be at least 2
// for that index to be in the palette; the geometry loop passes 2.
authoring::Lf2Image lf2Image(const Geometry& g, size_t colors) {
    authoring::Lf2Image image;
    image.palette.resize(colors, {1, 2, 3});
    image.left = static_cast<uint32_t>(g.left);
    image.top = static_cast<uint32_t>(g.top);
    image.width = static_cast<uint32_t>(g.width);
    image.height = static_cast<uint32_t>(g.height);
    image.pixels.assign(g.width * g.height, 1);
    return image;
}

TEST(WriterReaderLimits, Lf2Geometry) {
    // The pixel-block limit lies between 65535 x 65534, which is writable, and 65535 x 65535,
    // which is not.
    const Geometry cases[] = {
        {"widest", 0, 0, 65535, 1, true},
        {"one pixel wider", 0, 0, 65536, 1, false},
        {"tallest", 0, 0, 1, 65535, true},
        {"one row taller", 0, 0, 1, 65536, false},
        {"furthest position", 65535, 65535, 1, 1, true},
        {"left one past", 65536, 0, 1, 1, false},
        {"top that wraps 32 bits", 0, 4294967295, 1, 1, false},
        {"largest pixel block at width 65535", 0, 0, 65535, 65534, true},
        {"pixel block over 4 GiB", 0, 0, 65535, 65535, false},
        {"no width", 0, 0, 0, 1, false},
        {"no height", 0, 0, 1, 0, false},
    };
    for (const Geometry& g : cases) {
        SCOPED_TRACE(g.name);
        const auto problem = authoring::lf2GeometryProblem(g.left, g.top, g.width, g.height);
        EXPECT_EQ(!problem.has_value(), g.writable) << problem.value_or("");
        if (lf2FieldsHold(g)) {
            EXPECT_EQ(lf2ReaderAccepts(g), g.writable);
        }
        if (!cheap(g)) continue;
        if (!g.writable) {
            EXPECT_EQ(
                refusalOf([&] { authoring::writeLf2(lf2Image(g, 2), authoring::Parse::lazy); }),
                problem.value_or("written"));
            continue;
        }
        const auto file = authoring::writeLf2(lf2Image(g, 2), authoring::Parse::lazy);
        MovableBlock info, pixels;
        ASSERT_EQ(lf2::decodePicture(file.data(), file.size(), kBuiltDecoderPath, info, pixels),
                  Status::ok);
    }

    // Colours: the 256 an 8-bit picture can show are written, one more is not.
    const Geometry one = {"one pixel", 0, 0, 1, 1, true};
    // A 1x1 picture isolates the colour limit: the header must report all kMaxLf2Colors, and one
    // colour more must throw. Both calls use writeLf2's default parse.
    const auto full = authoring::writeLf2(lf2Image(one, limits::kMaxLf2Colors));
    EXPECT_EQ(lf2::colorsUsed(lf2::parseHeader(full.data())), limits::kMaxLf2Colors);
    EXPECT_THROW(authoring::writeLf2(lf2Image(one, limits::kMaxLf2Colors + 1)),
                 std::invalid_argument);
}

// Members among enough others that recognition, which examines the names of
// the first 72 plain entries, never sees the one under test at the end.
std::vector<authoring::PakMember> withOthers(authoring::PakMember last) {
    // The fillers, named M10000.BIN upward with one byte each, have distinct names that any check
    // accepts. Their count equals kExaminedPlainEntries, so the member under test is the first
    // entry that recognition does not examine.
    std::vector<authoring::PakMember> members;
    for (size_t i = 0; i < limits::kExaminedPlainEntries; ++i) {
        members.push_back({"M" + std::to_string(10000 + i) + ".BIN", {static_cast<uint8_t>(i)}});
    }
    members.push_back(std::move(last));
    return members;
}

// gtest builds a fresh fixture for each test, so every test gets its own temporary folder and
// host.
class WriterReaderPak : public testing::Test {
protected:
    test::TempDir dir;
    test::KavrelHost host;

    // Writes the archive and extracts its last member into a folder with the
    // plug-in.
    test::Answer extractLast(const std::vector<uint8_t>& archive) {
        const std::string path = dir.write("a.pak", archive);
        EXPECT_EQ(host.recognise(archive), VANTOR_SUPPORTED);
        const auto listing = host.list(path);
        EXPECT_TRUE(listing.has_value());
        // With no listing there is no member to extract, so refused(Status::ok) is returned to
        // give the caller an answer to compare; the failed EXPECT above already marks the case.
        if (!listing) return test::refused(Status::ok);
        FileInfoRecord record{};
        // The record found for the last listed name supplies the position used for extraction. The
        // output path ends in "/" so the host treats it as a folder.
        host.lookUp(path, test::nameOf(listing->back()), record);
        std::filesystem::create_directories(dir.path() / "out");
        return host.extractInto(path, record.position, (dir.path() / "out").string() + "/");
    }
};

// The cases expect refusal for path separators, control bytes below 0x20, names made only of dots
// and spaces, and reserved device names in any case, even with a space before the extension.
// CONSOLE and COM0 pass, as do DEL and UTF-8 bytes.
TEST_F(WriterReaderPak, MemberNamesExtractionRefusesAreNotWritten) {
    const struct {
        std::string name;
        bool writable;
    } cases[] = {
        {"A.TXT", true},
        {"~!#$%&'.()", true},
        {"A B", true},
        {"\x7F", true},
        {"\xC3\xA9T\xC3\xA9.TXT", true},
        {"A\\B.TXT", false},
        {"A:B.TXT", false},
        {"A/B.TXT", false},
        {std::string("A\x01"
                     "B.TXT"),
         false},
        {"A\x1F", false},
        {"..", false},
        {". .", false},
        {"CON.TXT", false},
        {"nul", false},
        {"Com7.LF2", false},
        {"AUX .BIN", false},
        {"CONOUT$", false},
        {"CONSOLE.TXT", true},
        {"COM0.BIN", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        const auto members = withOthers({c.name, {1, 2, 3}});
        // The default checks must refuse with exactly memberNameProblem's message, and must accept
        // the writable names.
        const std::string refusal = refusalOf([&] { authoring::writePlainPak(members); });
        EXPECT_EQ(refusal.empty(), c.writable) << refusal;
        EXPECT_EQ(refusal, authoring::memberNameProblem(c.name).value_or(""));
        // MemberChecks::listable lets a refused name into the archive anyway, so the plug-in's own
        // extraction check is tested. It must report unsafeName for exactly the names the writer
        // refuses.
        const auto archive = authoring::writePlainPak(members, authoring::MemberChecks::listable);
        EXPECT_EQ(extractLast(archive),
                  c.writable ? test::kAccepted : test::refused(Status::unsafeName));
        // Removing the output folder lets each case extract into an empty one.
        std::filesystem::remove_all(dir.path() / "out");
    }
}

// A member of the largest size extraction takes is written and read back
// whole; one byte more is refused by both.
TEST_F(WriterReaderPak, MemberSizes) {
    // Each size builds a member of that many bytes in memory, once at kMaxMemberBytes and once one
    // byte over.
    for (const uint64_t size :
         {uint64_t{limits::kMaxMemberBytes}, uint64_t{limits::kMaxMemberBytes} + 1}) {
        SCOPED_TRACE(size);
        const bool writable = size <= limits::kMaxMemberBytes;
        const std::vector<authoring::PakMember> members = {
            {"LARGEST.BIN", std::vector<uint8_t>(size, 0x5A)}};
        const std::string refusal = refusalOf([&] { authoring::writePlainPak(members); });
        EXPECT_EQ(refusal.empty(), writable) << refusal;
        // The oversized member reaches the archive only through listable. Lookup must succeed for
        // both sizes; only extraction differs, and it reports tooLarge for the larger one.
        const auto archive = authoring::writePlainPak(members, authoring::MemberChecks::listable);
        const std::string path = dir.write("a.pak", archive);
        ASSERT_EQ(host.recognise(archive), VANTOR_SUPPORTED);
        FileInfoRecord record{};
        ASSERT_EQ(host.lookUp(path, "LARGEST.BIN", record), test::kAccepted);
        const auto bytes = host.extract(path, record.position);
        EXPECT_EQ(bytes.has_value(), writable);
        if (bytes) {
            EXPECT_EQ(*bytes, members[0].bytes);
        }
        if (!writable) {
            EXPECT_EQ(host.plugin.lastStatus(), Status::tooLarge);
        }
    }
}

}  // namespace
}  // namespace vantor
