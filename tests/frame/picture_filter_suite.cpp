// The tests every picture filter passes alike (picture_filter_suite.h).
#include "tests/frame/picture_filter_suite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

namespace vantor::test {

// Stores value little-endian, low byte first: 0x1234 puts 0x34 at at and 0x12 at at + 1. at + 1
// must lie inside file.
void setLe16(std::vector<uint8_t>& file, size_t at, uint16_t value) {
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The record must carry the picture's left, top and DIB size, both densities as 1, the given
// colour depth and a textInfo of 0.
void expectSummaryOf(const PictureInfoRecord& record, const FilterPicture& picture,
                     int16_t colorDepth) {
    EXPECT_EQ(record.left, picture.left);
    EXPECT_EQ(record.top, picture.top);
    EXPECT_EQ(record.width, static_cast<int32_t>(picture.dib.width));
    EXPECT_EQ(record.height, static_cast<int32_t>(picture.dib.height));
    EXPECT_EQ(record.xDensity, 1);
    EXPECT_EQ(record.yDensity, 1);
    EXPECT_EQ(record.colorDepth, colorDepth);
    EXPECT_EQ(record.textInfo, 0u);
}

// Gives gtest the plug-in name in messages about a format parameter, instead of raw bytes.
void PrintTo(const PictureFilterFormat& format, std::ostream* out) { *out << format.plugin; }

// Used as the name generator, so each instantiated test is suffixed with its plug-in name.
std::string pluginNameOf(const testing::TestParamInfo<PictureFilterFormat>& info) {
    return info.param.plugin;
}

namespace {

const char* bytesOf(const std::vector<uint8_t>& file) {
    return reinterpret_cast<const char*>(file.data());
}

// Indices 0 to 3 must each copy the format's string into buf and return its length. Index 4 is out
// of range and returns 0 even with a null buffer. The plug-in must not export GetArchiveInfo.
TEST_P(PictureFilterExports, AnswersItsFourStrings) {
    for (int i = 0; i < 4; ++i) {
        const char* expected = format().strings[i];
        char buf[100];
        EXPECT_EQ(getPluginInfo(i, buf, sizeof buf), static_cast<int>(std::strlen(expected)));
        EXPECT_STREQ(buf, expected);
    }
    EXPECT_EQ(getPluginInfo(4, nullptr, 100), 0);
    EXPECT_FALSE(plugin.exports("GetArchiveInfo"));
}

TEST_P(PictureFilterExports, RecognisesFromBufferOrFromHandle) {
    for (const HeadCase& c : format().heads) {
        SCOPED_TRACE(c.head);
        // The head buffer is VANTOR_HEAD_BYTES of zeros with the case's text copied to its start,
        // so every byte after the text is zero; its address travels as the uintptr_t argument.
        uint8_t head[VANTOR_HEAD_BYTES] = {};
        std::memcpy(head, c.head, std::strlen(c.head));
        EXPECT_EQ(isSupported("x", reinterpret_cast<uintptr_t>(head)), c.recognised);
    }

    const std::string picture = std::string(format().fileStart) + "-and-the-rest-of-the-header";
    const std::string path = dir.write("a", std::vector<uint8_t>(picture.begin(), picture.end()));
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Starting five bytes in checks that recognition does not depend on the caller's file
    // position.
    lseek(fd, 5, SEEK_SET);  // the filter moves to the start itself
    EXPECT_EQ(isSupported("a", static_cast<uintptr_t>(fd)), VANTOR_SUPPORTED);
    // The expected position is the whole file's size: the file is shorter than the bytes the
    // filter asks for, so its read ends at the file's end.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(picture.size()));  // after the bytes read
    close(fd);

    // A file shorter than the magic: only the bytes read are examined.
    const int shortFd = open(dir.write("short", format().tooShortHead).c_str(), O_RDONLY);
    ASSERT_GE(shortFd, 0);
    // A file shorter than the magic must be refused, not matched on the bytes it lacks.
    EXPECT_EQ(isSupported("short", static_cast<uintptr_t>(shortFd)), VANTOR_NOT_SUPPORTED);
    close(shortFd);
}

// The summary describes the picture GetPicture decodes, from a file and from
// memory alike.
TEST_P(PictureFilterExports, SummaryFromFileOrFromMemoryDescribesThePicture) {
    // A fixed seed keeps the random picture the same on every run.
    std::mt19937 random(1);
    const FilterPicture picture = format().picture(random, {32, 20});
    const std::string path = dir.write("p", picture.file);

    PictureInfoRecord fromFile{}, fromMemory{};
    EXPECT_EQ(summarise(path.c_str(), 0, VANTOR_INPUT_FILE, fromFile), kAccepted);
    // Memory input gets only summaryBytes, so the summary must need nothing past the header.
    EXPECT_EQ(summarise(bytesOf(picture.file), static_cast<intptr_t>(format().summaryBytes),
                        VANTOR_INPUT_MEMORY, fromMemory),
              kAccepted);
    for (const PictureInfoRecord& record : {fromFile, fromMemory}) {
        expectSummaryOf(record, picture, format().colorDepth);
    }
    expectPicture(decodeMemory(picture.file), picture);
}

TEST_P(PictureFilterExports, SummaryRefusesWhatItCannotRead) {
    std::mt19937 random(2);
    const FilterPicture picture = format().picture(random, format().smallShape);
    const auto summaryBytes = static_cast<intptr_t>(format().summaryBytes);
    // cut keeps summaryBytes - 1 bytes, one short of what the summary reads.
    const std::vector<uint8_t> cut(picture.file.begin(), picture.file.begin() + summaryBytes - 1);
    const std::string cutPath = dir.write("cut", cut);
    const std::string missing = (dir.path() / "none").string();
    const char* memory = bytesOf(picture.file);

    PictureInfoRecord record{};
    // Each call runs inside plugin.answer and must equal refused of its status. A null pointer or
    // null record gives badArgument even when len is 0. Non-null memory with len 0 is shortInput
    // instead.
    const struct {
        const char* what;
        std::function<int()> call;
        Status expected;
    } cases[] = {
        {"memory shorter than the header",
         [&] { return getPictureInfo(memory, summaryBytes - 1, VANTOR_INPUT_MEMORY, &record); },
         Status::shortInput},
        {"file shorter than the header",
         [&] { return getPictureInfo(cutPath.c_str(), 0, VANTOR_INPUT_FILE, &record); },
         Status::shortInput},
        {"missing file",
         [&] { return getPictureInfo(missing.c_str(), 0, VANTOR_INPUT_FILE, &record); },
         Status::cannotOpen},
        {"no record",
         [&] { return getPictureInfo(memory, summaryBytes, VANTOR_INPUT_MEMORY, nullptr); },
         Status::badArgument},
        {"no memory",
         [&] { return getPictureInfo(nullptr, summaryBytes, VANTOR_INPUT_MEMORY, &record); },
         Status::badArgument},
        {"empty memory", [&] { return getPictureInfo(memory, 0, VANTOR_INPUT_MEMORY, &record); },
         Status::shortInput},
        {"no memory, len 0",
         [&] { return getPictureInfo(nullptr, 0, VANTOR_INPUT_MEMORY, &record); },
         Status::badArgument},
        {"no file name", [&] { return getPictureInfo(nullptr, 0, VANTOR_INPUT_FILE, &record); },
         Status::badArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plugin.answer(c.call), refused(c.expected));
    }
}

// The summary refuses exactly the pictures GetPicture refuses for their
// header, from memory and from a file alike.
TEST_P(PictureFilterExports, SummaryAndDecodingRefuseTheSameHeaders) {
    std::mt19937 random(3);
    const FilterPicture picture = format().picture(random, format().smallShape);
    // Each header damage must be refused as badGeometry by all four paths: summary from memory,
    // summary from file, decoding from memory and decoding from file.
    for (const HeaderDamage& c : format().badGeometry) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = picture.file;
        c.damage(file);
        const std::string path = dir.write("bad", file);
        PictureInfoRecord record{};
        EXPECT_EQ(summarise(bytesOf(file), static_cast<intptr_t>(file.size()), VANTOR_INPUT_MEMORY,
                            record),
                  refused(Status::badGeometry));
        EXPECT_EQ(summarise(path.c_str(), 0, VANTOR_INPUT_FILE, record),
                  refused(Status::badGeometry));
        EXPECT_EQ(decodeMemory(file).answer(), refused(Status::badGeometry));
        EXPECT_EQ(decode(path.c_str(), 0, VANTOR_INPUT_FILE).answer(),
                  refused(Status::badGeometry));
    }
}

TEST_P(PictureFilterExports, RoundTripsRandomPicturesFromFileAndMemory) {
    std::mt19937 random(4);
    for (const PictureShape& shape : format().roundTripShapes) {
        SCOPED_TRACE(testing::Message()
                     << (shape.scan == authoring::ScanOrder::rows ? "rows " : "columns ")
                     << shape.width << "x" << shape.height);
        const FilterPicture picture = format().picture(random, shape);
        expectPicture(decodeMemory(picture.file), picture);
        // With file input len is not an offset: the picture is read from the start.
        const std::string path = dir.write("p", picture.file);
        // The 4096 passed as len has no effect on file input; the picture must still decode whole
        // from the file's start.
        expectPicture(decode(path.c_str(), 4096, VANTOR_INPUT_FILE), picture);
    }
}

// Only the low three bits are the input kind (undefined kinds:
// undefined_input_kind_test.cpp).
TEST_P(PictureFilterExports, BitsAboveTheInputKindAreIgnored) {
    std::mt19937 random(5);
    const FilterPicture picture = format().picture(random, format().smallShape);
    const std::string path = dir.write("p", picture.file);
    // 0x100 sets one bit above the low three, and 0xFFFFFFF8 sets every bit above them. Both must
    // leave the input kind, and so the decoded picture, unchanged.
    for (unsigned high : {0x100u, 0xFFFFFFF8u}) {
        SCOPED_TRACE(testing::Message() << "bits " << std::hex << high);
        expectPicture(decode(bytesOf(picture.file), static_cast<intptr_t>(picture.file.size()),
                             VANTOR_INPUT_MEMORY | high),
                      picture);
        expectPicture(decode(path.c_str(), 0, VANTOR_INPUT_FILE | high), picture);
    }
}

TEST_P(PictureFilterExports, ReadsFilesLongerThanTheOldSourceLimitWhole) {
    std::mt19937 random(6);
    const FilterPicture picture = format().picture(random, format().beyondOldLimit);
    // Guards the test itself: the beyondOldLimit shape must produce a file over 307200 bytes, or
    // it would prove nothing.
    ASSERT_GT(picture.file.size(), 307200u);
    expectPicture(decode(dir.write("big", picture.file).c_str(), 0, VANTOR_INPUT_FILE), picture);
}

// A file that ends inside the header or palette is short input; one that ends
// inside the stream, a truncated stream.
TEST_P(PictureFilterExports, TruncatedOrMissingInputHandsNothingOut) {
    std::mt19937 random(7);
    const FilterPicture picture = format().picture(random, format().smallShape);
    const std::vector<uint8_t>& file = picture.file;
    const size_t summaryBytes = format().summaryBytes;
    // The set drops repeats, for example when streamStart equals summaryBytes. The lengths sit on
    // both sides of the header boundary and the stream boundary, and one byte before the end.
    const std::set<size_t> lengths = {0,
                                      summaryBytes - 1,
                                      summaryBytes,
                                      picture.streamStart - 1,
                                      picture.streamStart,
                                      file.size() - 1};
    for (size_t len : lengths) {
        SCOPED_TRACE(testing::Message() << "len " << len);
        // Ending before streamStart is short input, and ending inside the stream is a truncated
        // stream. For example, len summaryBytes - 1 expects shortInput, while len streamStart and
        // the full size minus one expect truncatedStream.
        const Status expected =
            len < picture.streamStart ? Status::shortInput : Status::truncatedStream;
        // Memory input stops at len, even with the rest of the file right behind it.
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(len));
        EXPECT_EQ(decodeMemory(file, len).answer(), refused(expected));
        EXPECT_EQ(decode(dir.write("cut", cut).c_str(), 0, VANTOR_INPUT_FILE).answer(),
                  refused(expected));
    }

    // info starts null and is checked after every case, so no refused call may hand out a handle.
    HLOCAL info = nullptr;
    const struct {
        const char* what;
        Answer answer;
        Status expected;
    } cases[] = {
        {"missing file", decode((dir.path() / "none").c_str(), 0, VANTOR_INPUT_FILE).answer(),
         Status::cannotOpen},
        {"no memory", decode(nullptr, 100, VANTOR_INPUT_MEMORY).answer(), Status::badArgument},
        {"no memory, len 0", decode(nullptr, 0, VANTOR_INPUT_MEMORY).answer(), Status::badArgument},
        {"no file name", decode(nullptr, 0, VANTOR_INPUT_FILE).answer(), Status::badArgument},
        {"negative len", decodeMemory(file, static_cast<size_t>(-5)).answer(), Status::badArgument},
        {"no pixel handle", plugin.answer([&] {
             // A null pixel-handle pointer must be refused as badArgument even though the memory
             // and info pointer are valid.
             return getPicture(bytesOf(file), static_cast<intptr_t>(file.size()),
                               VANTOR_INPUT_MEMORY, &info, nullptr, nullptr, 0);
         }),
         Status::badArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.answer, refused(c.expected));
    }
    EXPECT_EQ(info, nullptr);
}

// 1000 filler bytes follow the picture. Decoding must stop at the picture's own size, whatever
// flag bytes follow.
TEST_P(PictureFilterExports, IgnoresStreamBytesAfterThePicture) {
    std::mt19937 random(8);
    // A 24-by-5 shape is tried as well as the format's small shape.
    for (const PictureShape& shape : {format().smallShape, PictureShape{24, 5}}) {
        const FilterPicture picture = format().picture(random, shape);
        // Flag bytes of all references, or of all literals, reaching past the end.
        for (uint8_t filler : {0x00, 0xFF}) {
            SCOPED_TRACE(testing::Message()
                         << shape.width << "x" << shape.height << ", filler " << int(filler));
            std::vector<uint8_t> file = picture.file;
            file.insert(file.end(), 1000, filler);
            expectPicture(decodeMemory(file), picture);
        }
    }
}

TEST_P(PictureFilterExports, OffersNoPreview) {
    // Both handles start null and must stay null after each refusal.
    HLOCAL a = nullptr, b = nullptr;
    // Each call, including one with null out-pointers, must be refused as notOffered rather than
    // as badArgument.
    EXPECT_EQ(plugin.answer([&] { return getPreview("x", 0, 0, &a, &b, nullptr, 0); }),
              test::refused(Status::notOffered));
    EXPECT_EQ(
        plugin.answer([&] { return getPreview(nullptr, 0, 1, nullptr, nullptr, nullptr, 0); }),
        test::refused(Status::notOffered));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

}  // namespace
}  // namespace vantor::test
