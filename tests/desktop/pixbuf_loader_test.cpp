// The GdkPixbuf loaders as a viewer uses them: through a private loader
// cache (GDK_PIXBUF_MODULE_FILE) and a private MIME database
// (XDG_DATA_DIRS), both set by the test's registration.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/picture_generator.h"
#include "tests/desktop/desktop_fixtures.h"
#include "tests/support/temp_dir.h"

namespace vantor::test {
namespace {

struct PixbufDeleter {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufDeleter>;

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorDeleter>;

// Every pixel of the pixbuf is the colour convert's PNG has there, the
// pixbuf being RGB without alpha at the picture's own size.
void expectPixelsOf(const ConvertedPicture& converted, GdkPixbuf* pixbuf) {
    ASSERT_NE(pixbuf, nullptr);
    ASSERT_EQ(gdk_pixbuf_get_width(pixbuf), static_cast<int>(converted.width));
    ASSERT_EQ(gdk_pixbuf_get_height(pixbuf), static_cast<int>(converted.height));
    ASSERT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 3);
    ASSERT_FALSE(gdk_pixbuf_get_has_alpha(pixbuf));
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    size_t mismatches = 0;
    for (uint32_t y = 0; y < converted.height; ++y) {
        for (uint32_t x = 0; x < converted.width; ++x) {
            const guchar* p = pixels + y * rowstride + x * 3;
            if (Colour{p[0], p[1], p[2]} != converted.colourAt(x, y)) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

// What the loader object reported, in order.
struct LoaderEvents {
    std::vector<std::string> order;
    int announcedWidth = 0;
    int announcedHeight = 0;
};

void onSizePrepared(GdkPixbufLoader*, int width, int height, gpointer data) {
    auto* events = static_cast<LoaderEvents*>(data);
    events->order.push_back("size");
    events->announcedWidth = width;
    events->announcedHeight = height;
}

void onAreaPrepared(GdkPixbufLoader*, gpointer data) {
    static_cast<LoaderEvents*>(data)->order.push_back("prepared");
}

struct LoaderResult {
    Pixbuf pixbuf;
    Error error;
    LoaderEvents events;
};

// Feeds the bytes to a loader `piece` bytes at a time, as a viewer reading a
// stream does; `type` names the loader ("lfg", "lf2"), or empty to let the
// loader recognise the data; a width of 0 keeps the picture's own size.
LoaderResult loadInPieces(const std::vector<uint8_t>& bytes, size_t piece,
                          const std::string& type = "", int width = 0, int height = 0) {
    LoaderResult result;
    GError* error = nullptr;
    GdkPixbufLoader* loader = type.empty() ? gdk_pixbuf_loader_new()
                                           : gdk_pixbuf_loader_new_with_type(type.c_str(), &error);
    if (loader == nullptr) {
        result.error.reset(error);
        return result;
    }
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &result.events);
    g_signal_connect(loader, "area-prepared", G_CALLBACK(onAreaPrepared), &result.events);
    if (width > 0) gdk_pixbuf_loader_set_size(loader, width, height);
    bool written = true;
    for (size_t at = 0; written && at < bytes.size(); at += piece) {
        written = gdk_pixbuf_loader_write(loader, bytes.data() + at,
                                          std::min(piece, bytes.size() - at), &error);
    }
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    if (written && closed) {
        GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        if (pixbuf != nullptr) result.pixbuf.reset(GDK_PIXBUF(g_object_ref(pixbuf)));
    }
    result.error.reset(error);
    g_object_unref(loader);
    return result;
}

std::string formatOf(const std::string& name) { return name.substr(name.rfind('.') + 1); }

class PixbufLoader : public testing::Test {
protected:
    // Before GdkPixbuf and GIO first look: our loaders alone, and our MIME
    // types ahead of the system's. The thumbnailer inherits both.
    static void SetUpTestSuite() {
        setenv("GDK_PIXBUF_MODULE_FILE", VANTOR_TEST_LOADER_CACHE, 1);
        const char* system = std::getenv("XDG_DATA_DIRS");
        const std::string rest =
            system != nullptr && *system != 0 ? system : "/usr/local/share:/usr/share";
        setenv("XDG_DATA_DIRS", (std::string(VANTOR_TEST_MIME_DATA) + ":" + rest).c_str(), 1);
    }

    TempDir dir;
};

// The viewer opens the file by name: recognised by its content whatever the
// name says, and decoded to convert's colours.
TEST_F(PixbufLoader, OpensFilesWithAndWithoutTheirExtension) {
    for (const FixturePicture& fixture : desktopPictures()) {
        const ConvertedPicture converted =
            convertedByVantor(dir.path(), dir.write(fixture.name, fixture.bytes));
        for (const std::string& name : {fixture.name, "without-extension-" + formatOf(fixture.name),
                                        "wrong-extension-" + formatOf(fixture.name) + ".png"}) {
            SCOPED_TRACE(name);
            GError* error = nullptr;
            Pixbuf pixbuf(gdk_pixbuf_new_from_file(dir.write(name, fixture.bytes).c_str(), &error));
            Error owned(error);
            ASSERT_EQ(error, nullptr) << error->message;
            expectPixelsOf(converted, pixbuf.get());

            // What file dialogs and viewers ask first: format and size.
            int width = 0, height = 0;
            GdkPixbufFormat* format =
                gdk_pixbuf_get_file_info((dir.path() / name).c_str(), &width, &height);
            ASSERT_NE(format, nullptr);
            gchar* formatName = gdk_pixbuf_format_get_name(format);
            EXPECT_EQ(std::string(formatName), formatOf(fixture.name));
            g_free(formatName);
            EXPECT_EQ(width, static_cast<int>(converted.width));
            EXPECT_EQ(height, static_cast<int>(converted.height));
        }
    }
}

// Small pieces, the loader recognising the data itself: the size is
// announced before the pixbuf is prepared, and the pixels are convert's.
TEST_F(PixbufLoader, LoaderObjectFedInSmallPieces) {
    for (const FixturePicture& fixture : desktopPictures()) {
        SCOPED_TRACE(fixture.name);
        const ConvertedPicture converted =
            convertedByVantor(dir.path(), dir.write(fixture.name, fixture.bytes));
        const LoaderResult result = loadInPieces(fixture.bytes, 7);
        ASSERT_EQ(result.error, nullptr) << result.error->message;
        expectPixelsOf(converted, result.pixbuf.get());
        EXPECT_EQ(result.events.order, (std::vector<std::string>{"size", "prepared"}));
        EXPECT_EQ(result.events.announcedWidth, static_cast<int>(converted.width));
        EXPECT_EQ(result.events.announcedHeight, static_cast<int>(converted.height));
    }
}

// A viewer asking for another size gets it: enlarged three times, each
// picture pixel becomes a block of three by three of its colour.
TEST_F(PixbufLoader, LoaderObjectHonoursARequestedSize) {
    for (const FixturePicture& fixture : desktopPictures()) {
        SCOPED_TRACE(fixture.name);
        const ConvertedPicture converted =
            convertedByVantor(dir.path(), dir.write(fixture.name, fixture.bytes));
        const int width = static_cast<int>(converted.width),
                  height = static_cast<int>(converted.height);

        const LoaderResult larger = loadInPieces(fixture.bytes, 64, "", 3 * width, 3 * height);
        ASSERT_EQ(larger.error, nullptr) << larger.error->message;
        ASSERT_EQ(gdk_pixbuf_get_width(larger.pixbuf.get()), 3 * width);
        ASSERT_EQ(gdk_pixbuf_get_height(larger.pixbuf.get()), 3 * height);
        const guchar* pixels = gdk_pixbuf_read_pixels(larger.pixbuf.get());
        const int rowstride = gdk_pixbuf_get_rowstride(larger.pixbuf.get());
        size_t mismatches = 0;
        for (int y = 0; y < 3 * height; ++y) {
            for (int x = 0; x < 3 * width; ++x) {
                const guchar* p = pixels + y * rowstride + x * 3;
                if (Colour{p[0], p[1], p[2]} != converted.colourAt(x / 3, y / 3)) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0u);

        const LoaderResult smaller = loadInPieces(fixture.bytes, 64, "", 5, 3);
        ASSERT_EQ(smaller.error, nullptr) << smaller.error->message;
        EXPECT_EQ(gdk_pixbuf_get_width(smaller.pixbuf.get()), 5);
        EXPECT_EQ(gdk_pixbuf_get_height(smaller.pixbuf.get()), 3);
    }
}

// Damaged files reach the loader of their format and come back as a
// corrupt-image error that says why; nothing crashes.
TEST_F(PixbufLoader, DamagedFilesGiveACorruptImageError) {
    for (const DamagedPicture& damaged : damagedPictures()) {
        SCOPED_TRACE(damaged.name);
        for (const std::string& type : {std::string("lfg"), std::string("lf2")}) {
            const LoaderResult result = loadInPieces(damaged.bytes, 5, type);
            EXPECT_EQ(result.pixbuf, nullptr);
            ASSERT_NE(result.error, nullptr);
            EXPECT_EQ(result.error->domain, GDK_PIXBUF_ERROR);
            EXPECT_EQ(result.error->code, GDK_PIXBUF_ERROR_CORRUPT_IMAGE);
            EXPECT_NE(std::string(result.error->message).find(damaged.reasonPart),
                      std::string::npos)
                << result.error->message;
        }
        GError* error = nullptr;
        Pixbuf pixbuf(
            gdk_pixbuf_new_from_file(dir.write(damaged.name, damaged.bytes).c_str(), &error));
        Error owned(error);
        EXPECT_EQ(pixbuf, nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain, GDK_PIXBUF_ERROR);
    }
}

// The system's thumbnailer, with our loaders, makes a PNG thumbnail of a
// picture without extension; a damaged picture gets none.
TEST_F(PixbufLoader, ThumbnailerMakesThumbnails) {
    const std::string thumbnailer = VANTOR_TEST_THUMBNAILER;
    if (thumbnailer.empty()) {
#if VANTOR_REQUIRE_DESKTOP
        FAIL() << "gdk-pixbuf-thumbnailer not found (libgdk-pixbuf2.0-bin)";
#else
        GTEST_SKIP() << "gdk-pixbuf-thumbnailer not found (libgdk-pixbuf2.0-bin)";
#endif
    }
    const std::vector<FixturePicture> pictures = {
        {"town", authoring::writeLfg(authoring::makeLfgPicture(
                     authoring::PictureKind::typical, 256, 160, authoring::ScanOrder::rows, 7))},
        {"castle", authoring::writeLf2(
                       authoring::makeLf2Picture(authoring::PictureKind::typical, 200, 250, 8))},
    };
    const std::vector<std::pair<int, int>> sizes = {{128, 80}, {102, 128}};
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].name);
        const std::string in = dir.write(pictures[i].name, pictures[i].bytes);
        const std::string out = (dir.path() / (pictures[i].name + "-thumbnail.png")).string();
        const std::string command =
            VANTOR_TEST_THUMBNAILER_ENV " '" + thumbnailer + "' -s 128 '" + in + "' '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::vector<uint8_t> png = readFile(out);
        const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_GE(png.size(), signature.size());
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
        int width = 0, height = 0;
        ASSERT_NE(gdk_pixbuf_get_file_info(out.c_str(), &width, &height), nullptr);
        EXPECT_EQ(std::make_pair(width, height), sizes[i]);
    }

    const DamagedPicture damaged = damagedPictures()[2];  // the LFG cut inside its pixels
    const std::string in = dir.write("damaged", damaged.bytes);
    const auto out = dir.path() / "damaged-thumbnail.png";
    const std::string command = VANTOR_TEST_THUMBNAILER_ENV " '" + thumbnailer + "' -s 128 '" + in +
                                "' '" + out.string() + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace vantor::test
