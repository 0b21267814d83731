// Qt's own QImageReader, as any Qt viewer uses it, reads LFG and LF2 pictures
// through the built image-format plug-in (QT_PLUGIN_PATH names the build
// tree's folder holding imageformats/): the same indices and colours as the
// indexed PNG `vantor convert` writes, and an error, not a crash, for a
// damaged file. Built once for each Qt.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/picture_generator.h"
#include "tests/desktop/desktop_fixtures.h"
#include "tests/host/run_vantor.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path picture;
    std::string format;  // "lfg" or "lf2"
    test::ConvertedPicture expected;
};

// The pictures of the bundled sample archive, extracted by vantor, the
// desktop loaders' own (both LFG scan orders, an odd width, pixels beyond a
// short palette) and a large one, each with what `vantor convert` makes of
// it. Made once for every test.
class Corpus {
public:
    Corpus() {
        const auto extracted = test::runVantor(
            {"extract", VANTOR_TEST_SAMPLES_DIR "/sample.pak", "-o", "members"}, dir_.path());
        if (extracted.status != 0) throw std::runtime_error("extract: " + extracted.err);
        for (const test::FixturePicture& picture : test::desktopPictures()) {
            dir_.write(picture.name, picture.bytes);
        }
        // Over a mebibyte of noise: read from its device in more than one piece.
        const auto large = authoring::writeLf2(
            authoring::makeLf2Picture(authoring::PictureKind::noise, 1200, 1000, 9),
            authoring::Parse::lazy);
        if (large.size() <= (1u << 20)) throw std::runtime_error("the large picture is too small");
        dir_.write("large.lf2", large);

        std::vector<fs::path> pictures;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            if (!formatNamed(entry.path()).empty()) pictures.push_back(entry.path());
        }
        std::sort(pictures.begin(), pictures.end());
        for (const fs::path& picture : pictures) {
            fixtures_.push_back(
                {picture, formatNamed(picture), test::convertedByVantor(dir_.path(), picture)});
        }
        if (pictures.size() < 6) throw std::runtime_error("too few pictures in the corpus");
    }

    const std::vector<Fixture>& fixtures() const { return fixtures_; }

    const Fixture& first(const std::string& format) const {
        for (const Fixture& fixture : fixtures_) {
            if (fixture.format == format) return fixture;
        }
        throw std::runtime_error("no " + format + " picture");
    }

private:
    static std::string formatNamed(const fs::path& path) {
        std::string extension = path.extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return extension == ".lfg" || extension == ".lf2" ? extension.substr(1) : "";
    }

    test::TempDir dir_;
    std::vector<Fixture> fixtures_;
};

const Corpus& corpus() {
    static const Corpus made;
    return made;
}

QString qPath(const fs::path& path) { return QString::fromStdString(path.string()); }

QByteArray qBytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The image holds exactly the PNG's indices, and its colour table exactly
// the PNG's palette, opaque.
void expectSameAsPng(const QImage& image, const test::ConvertedPicture& png) {
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.width(), static_cast<int>(png.width));
    ASSERT_EQ(image.height(), static_cast<int>(png.height));
    const auto table = image.colorTable();
    ASSERT_EQ(static_cast<size_t>(table.size()), png.palette.size());
    for (size_t i = 0; i < png.palette.size(); ++i) {
        const auto& [r, g, b] = png.palette[i];
        EXPECT_EQ(table[static_cast<int>(i)], qRgba(r, g, b, 255)) << "colour " << i;
    }
    for (uint32_t y = 0; y < png.height; ++y) {
        const uint8_t* row = image.constScanLine(static_cast<int>(y));
        const std::vector<uint8_t> got(row, row + png.width);
        const std::vector<uint8_t> want(png.indices.begin() + y * png.width,
                                        png.indices.begin() + (y + 1) * png.width);
        ASSERT_EQ(got, want) << "row " << y;
    }
}

TEST(QtImageReader, ListsBothFormatsAndTheirTypes) {
    const auto formats = QImageReader::supportedImageFormats();
    EXPECT_TRUE(formats.contains("lfg"));
    EXPECT_TRUE(formats.contains("lf2"));
    const auto types = QImageReader::supportedMimeTypes();
    EXPECT_TRUE(types.contains("image/x-lfg"));
    EXPECT_TRUE(types.contains("image/x-lf2"));
}

// By the extension, by content alone from a file without one, and from a
// device with no name at all, as a viewer pasting from memory does.
TEST(QtImageReader, ReadsEveryPictureAsConvertWritesIt) {
    test::TempDir renamed;
    for (const Fixture& fixture : corpus().fixtures()) {
        SCOPED_TRACE(fixture.picture.filename().string());
        const std::vector<uint8_t> bytes = test::readFile(fixture.picture);
        const fs::path bare = renamed.write(fixture.picture.stem().string(), bytes);

        for (const fs::path& path : {fixture.picture, bare}) {
            SCOPED_TRACE(path.filename().string());
            QImageReader reader(qPath(path));
            EXPECT_EQ(reader.format().toStdString(), fixture.format);
            EXPECT_EQ(reader.size(), QSize(fixture.expected.width, fixture.expected.height))
                << "the header's size, before decoding";
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            expectSameAsPng(image, fixture.expected);
        }

        QByteArray held = qBytes(bytes);
        QBuffer device(&held);
        device.open(QIODevice::ReadOnly);
        QImageReader reader(&device);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "from a device: " << reader.errorString().toStdString();
        expectSameAsPng(image, fixture.expected);
    }
}

// A PNG named like a picture (a converted file renamed by hand) is still
// shown: the plug-in does not claim it, and Qt's own PNG reader takes it.
TEST(QtImageReader, APngNamedLikeAPictureIsLeftToItsOwnReader) {
    test::TempDir dir;
    const Fixture& fixture = corpus().first("lfg");
    const fs::path png = fs::path(fixture.picture).concat(".png");
    const fs::path misnamed = dir.write("misnamed.lfg", test::readFile(png));
    QImageReader reader(qPath(misnamed));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(fixture.expected.width, fixture.expected.height));
}

std::vector<uint8_t> keep(std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(std::min(bytes.size(), count));
    return bytes;
}

std::vector<uint8_t> putLe16(std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
}

// The desktop loaders' damaged files, and a few more made from the samples
// whose headers promise what the file does not hold (LFG: bottom edge at 38,
// right edge at 36; LF2: width at 12, height at 14).
std::vector<test::DamagedPicture> damagedFiles() {
    std::vector<test::DamagedPicture> files = test::damagedPictures();
    const auto lfg = test::readFile(corpus().first("lfg").picture);
    const auto lf2 = test::readFile(corpus().first("lf2").picture);
    files.push_back({"magic-alone.lfg", keep(lfg, 8), ""});
    files.push_back({"magic-alone.lf2", keep(lf2, 8), ""});
    files.push_back({"taller-than-its-stream.lfg", putLe16(lfg, 38, 4000), ""});
    files.push_back({"wider-than-its-stream.lfg", putLe16(lfg, 36, 0xFFFF), ""});
    files.push_back({"taller-than-its-stream.lf2", putLe16(lf2, 14, 4000), ""});
    files.push_back({"no-width.lf2", putLe16(lf2, 12, 0), ""});
    return files;
}

// "lfg" or "lf2" as the first bytes say, else empty.
std::string formatByMagic(const std::vector<uint8_t>& bytes) {
    const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 8));
    if (head == std::string("LEAFCODE", 8)) return "lfg";
    if (head == std::string("LEAF256\0", 8)) return "lf2";
    return "";
}

// A file with our magic is taken by the plug-in and refused with an error;
// one with neither is left to Qt, which finds no reader for it.
TEST(QtImageReader, DamagedFilesGiveAnErrorWithoutACrash) {
    test::TempDir damaged;
    for (const test::DamagedPicture& file : damagedFiles()) {
        SCOPED_TRACE(file.name);
        const std::string format = formatByMagic(file.bytes);
        for (const fs::path& path : {fs::path(damaged.write(file.name, file.bytes)),
                                     fs::path(damaged.write("damaged", file.bytes))}) {
            SCOPED_TRACE(path.filename().string());
            QImageReader reader(qPath(path));
            EXPECT_EQ(reader.format().toStdString(), format);
            EXPECT_TRUE(reader.read().isNull());
            EXPECT_EQ(reader.error(), format.empty() ? QImageReader::UnsupportedFormatError
                                                     : QImageReader::InvalidDataError);
            EXPECT_FALSE(reader.errorString().isEmpty());
        }
    }
}

}  // namespace
}  // namespace vantor

// QImageReader finds its plug-ins through the application object. A core
// application does: a GUI one would add a platform plug-in (offscreen here,
// through QT_QPA_PLATFORM) whose screen Qt 5 never frees, which the leak
// checker of the sanitizer build reports.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
