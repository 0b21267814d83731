// Qt's own QImageReader, as any Qt viewer uses it, reads LFG and LF2 pictures
// through the built image-format plug-in (QT_PLUGIN_PATH names the build
// tree's folder holding imageformats/): the same indices and colours as the
// indexed PNG `vantor convert` writes, and an error, not a crash, for a
// damaged file. Built once for each Qt.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/picture_generator.h"
#include "host/png_codec.h"
#include "tests/host/run_vantor.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path picture;
    std::string format;  // "lfg" or "lf2"
    host::IndexedImage expected;
};

// The pictures of the bundled sample archive, extracted by vantor, and a few
// of the authoring library's that the samples lack (an LF2 picture of 16
// colours and an odd width, an LFG picture stored in columns), each with the
// PNG vantor converts it to. Made once for every test.
class Corpus {
public:
    Corpus() {
        const auto extracted = test::runVantor(
            {"extract", VANTOR_TEST_SAMPLES_DIR "/sample.pak", "-o", "members"}, dir_.path());
        if (extracted.status != 0) throw std::runtime_error("extract: " + extracted.err);
        write("odd-width.lf2", authoring::writeLf2(authoring::makeLf2Picture(
                                   authoring::PictureKind::typical, 13, 7, 11, 16)));
        write("columns.lfg",
              authoring::writeLfg(authoring::makeLfgPicture(authoring::PictureKind::busy, 24, 10,
                                                            authoring::ScanOrder::columns, 5)));

        std::vector<fs::path> pictures;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            if (!formatOf(entry.path()).empty()) pictures.push_back(entry.path());
        }
        std::sort(pictures.begin(), pictures.end());
        for (const fs::path& picture : pictures) add(picture);
        if (pictures.size() < 4) throw std::runtime_error("too few pictures in the corpus");
    }

    const std::vector<Fixture>& fixtures() const { return fixtures_; }
    const fs::path& folder() const { return dir_.path(); }

    const Fixture& first(const std::string& format) const {
        for (const Fixture& fixture : fixtures_) {
            if (fixture.format == format) return fixture;
        }
        throw std::runtime_error("no " + format + " picture");
    }

private:
    static std::string formatOf(const fs::path& path) {
        std::string extension = path.extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return extension == ".lfg" || extension == ".lf2" ? extension.substr(1) : "";
    }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir_.write(name, bytes);
    }

    void add(const fs::path& picture) {
        const fs::path png = fs::path(picture).concat(".png");
        const auto converted =
            test::runVantor({"convert", picture.string(), "-o", png.string()}, dir_.path());
        if (converted.status != 0) throw std::runtime_error("convert: " + converted.err);
        fixtures_.push_back(
            {picture, formatOf(picture), host::decodeIndexedPng(test::readFile(png), png)});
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
void expectSameAsPng(const QImage& image, const host::IndexedImage& png) {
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

struct Damage {
    const char* name;
    const char* format;
    // Makes the damaged file from the sound one.
    std::vector<uint8_t> (*apply)(std::vector<uint8_t>);
};

std::vector<uint8_t> keep(std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(std::min(bytes.size(), count));
    return bytes;
}

std::vector<uint8_t> putLe16(std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
}

// LFG: the bottom edge at 38, the right edge at 36 (units of 8 pixels).
// LF2: width at 12, height at 14.
const Damage kDamages[] = {
    {"magic alone", "lfg", [](auto b) { return keep(b, 8); }},
    {"header alone", "lfg", [](auto b) { return keep(b, 48); }},
    {"half the stream", "lfg", [](auto b) { return keep(b, b.size() / 2); }},
    {"taller than its stream", "lfg", [](auto b) { return putLe16(b, 38, 4000); }},
    {"far wider than its stream", "lfg", [](auto b) { return putLe16(b, 36, 0xFFFF); }},
    {"magic alone", "lf2", [](auto b) { return keep(b, 8); }},
    {"header alone", "lf2", [](auto b) { return keep(b, 24); }},
    {"half the stream", "lf2", [](auto b) { return keep(b, b.size() / 2); }},
    {"taller than its stream", "lf2", [](auto b) { return putLe16(b, 14, 4000); }},
    {"no width", "lf2", [](auto b) { return putLe16(b, 12, 0); }},
};

TEST(QtImageReader, DamagedFilesGiveAnErrorWithoutACrash) {
    test::TempDir damaged;
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(std::string(damage.format) + ": " + damage.name);
        const Fixture& sound = corpus().first(damage.format);
        const std::vector<uint8_t> bytes = damage.apply(test::readFile(sound.picture));
        const std::string name = std::string("damaged.") + damage.format;
        for (const fs::path& path :
             {fs::path(damaged.write(name, bytes)), fs::path(damaged.write("damaged", bytes))}) {
            QImageReader reader(qPath(path));
            EXPECT_EQ(reader.format().toStdString(), damage.format)
                << path.filename() << ": taken by its magic, and then refused";
            const QImage image = reader.read();
            EXPECT_TRUE(image.isNull()) << path.filename();
            EXPECT_EQ(reader.error(), QImageReader::InvalidDataError) << path.filename();
            EXPECT_FALSE(reader.errorString().isEmpty()) << path.filename();
        }
    }
}

TEST(QtImageReader, AnotherFileNamedLikeAPictureIsNotTakenForOne) {
    test::TempDir dir;
    const std::string text = "LEAF, but not a picture\n";
    const fs::path path = dir.write("notes.lfg", std::vector<uint8_t>(text.begin(), text.end()));
    QImageReader reader(qPath(path));
    EXPECT_TRUE(reader.read().isNull());
    EXPECT_EQ(reader.error(), QImageReader::UnsupportedFormatError);
}

}  // namespace
}  // namespace vantor

// QImageReader finds plug-ins through the application: QT_QPA_PLATFORM=offscreen
// lets it start without a display.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
