// A GdkPixbuf loader for LFG or LF2 pictures, one module per format: the
// build compiles this file once for each, with VANTOR_PIXBUF_LF2 set to 0 for
// LFG and 1 for LF2, because a module describes a single format.
//
// The loader runs inside other people's programs. The bytes are gathered as
// they come and decoded when the viewer says the file is complete; every
// failure becomes a GError, and no exception leaves a callback.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <new>
#include <vector>

#include "desktop/picture/desktop_picture.h"

namespace {

using vantor::desktop::DecodeOutcome;
using vantor::desktop::DesktopPicture;

// What a module tells GdkPixbuf about its one format. The strings are
// handed out as the char pointers GdkPixbufFormat holds; GdkPixbuf only
// reads them.
struct FormatDescription {
    const char* name;
    const char* description;
    const char* mimeType;
    const char* extension;
    const char* magic;
    const char* magicMask;  // ' ' the byte must match, 'z' it must be zero
};

#if VANTOR_PIXBUF_LF2
constexpr FormatDescription kFormat = {
    "lf2", "LF2 picture (256 colours)", "image/x-lf2", "lf2", "LEAF256x", "       z"};
#else
constexpr FormatDescription kFormat = {
    "lfg", "LFG picture (16 colours)", "image/x-lfg", "lfg", "LEAFCODE", "        "};
#endif

struct LoadContext {
    GdkPixbufModuleSizeFunc sizeFunc;
    GdkPixbufModulePreparedFunc preparedFunc;
    GdkPixbufModuleUpdatedFunc updatedFunc;
    gpointer userData;
    std::vector<uint8_t> bytes;
};

void setError(GError** error, GdkPixbufError code, const char* message) {
    g_set_error_literal(error, GDK_PIXBUF_ERROR, code, message);
}

void setOutOfMemory(GError** error) {
    setError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "Not enough memory to load the picture");
}

// The picture's colours in a new RGB pixbuf, or null when there is no memory
// for it.
GdkPixbuf* pixbufOf(const DesktopPicture& picture) {
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, static_cast<int>(picture.width),
                       static_cast<int>(picture.height));
    if (pixbuf == nullptr) return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const size_t rowstride = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    for (uint32_t y = 0; y < picture.height; ++y) {
        guchar* out = pixels + y * rowstride;
        for (uint32_t x = 0; x < picture.width; ++x) {
            const vantor::desktop::Colour colour = picture.colourAt(x, y);
            std::memcpy(out, colour.data(), 3);
            out += 3;
        }
    }
    return pixbuf;
}

// The pixbuf at the size the viewer asked for: crisp pixels when enlarging,
// smoothed ones when reducing. Takes the given pixbuf; null without memory.
GdkPixbuf* atSize(GdkPixbuf* pixbuf, int width, int height) {
    const int ownWidth = gdk_pixbuf_get_width(pixbuf), ownHeight = gdk_pixbuf_get_height(pixbuf);
    if (width == ownWidth && height == ownHeight) return pixbuf;
    const GdkInterpType interpolation =
        width >= ownWidth && height >= ownHeight ? GDK_INTERP_NEAREST : GDK_INTERP_BILINEAR;
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, width, height, interpolation);
    g_object_unref(pixbuf);
    return scaled;
}

// Decodes what was gathered and hands the picture to the viewer: its size
// first, so that the viewer may ask for another, then the finished pixbuf.
gboolean finishLoad(LoadContext& context, GError** error) {
    const DecodeOutcome outcome = vantor::desktop::decodeDesktopPicture(context.bytes);
    if (!outcome.ok) {
        setError(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                 outcome.reason.empty() ? "Damaged picture" : outcome.reason.c_str());
        return FALSE;
    }
    const DesktopPicture& picture = outcome.picture;
    if (picture.width > G_MAXINT / 4 || picture.height > G_MAXINT / 4) {
        setError(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "The picture is too large to show");
        return FALSE;
    }
    int width = static_cast<int>(picture.width), height = static_cast<int>(picture.height);
    if (context.sizeFunc != nullptr) context.sizeFunc(&width, &height, context.userData);
    // A size of zero: the caller wanted the size alone.
    if (width <= 0 || height <= 0) return TRUE;

    GdkPixbuf* pixbuf = pixbufOf(picture);
    if (pixbuf != nullptr) pixbuf = atSize(pixbuf, width, height);
    if (pixbuf == nullptr) {
        setOutOfMemory(error);
        return FALSE;
    }
    if (context.preparedFunc != nullptr) context.preparedFunc(pixbuf, nullptr, context.userData);
    if (context.updatedFunc != nullptr) {
        context.updatedFunc(pixbuf, 0, 0, gdk_pixbuf_get_width(pixbuf),
                            gdk_pixbuf_get_height(pixbuf), context.userData);
    }
    g_object_unref(pixbuf);
    return TRUE;
}

gpointer beginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error) {
    auto* context =
        new (std::nothrow) LoadContext{sizeFunc, preparedFunc, updatedFunc, userData, {}};
    if (context == nullptr) setOutOfMemory(error);
    return context;
}

gboolean loadIncrement(gpointer data, const guchar* bytes, guint size, GError** error) {
    auto* context = static_cast<LoadContext*>(data);
    try {
        context->bytes.insert(context->bytes.end(), bytes, bytes + size);
        return TRUE;
    } catch (...) {
        setOutOfMemory(error);
        return FALSE;
    }
}

gboolean stopLoad(gpointer data, GError** error) {
    auto* context = static_cast<LoadContext*>(data);
    gboolean done = FALSE;
    try {
        done = finishLoad(*context, error);
    } catch (...) {
        setOutOfMemory(error);
    }
    delete context;
    return done;
}

}  // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
    module->begin_load = beginLoad;
    module->load_increment = loadIncrement;
    module->stop_load = stopLoad;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
    static GdkPixbufModulePattern signature[] = {
        {const_cast<char*>(kFormat.magic), const_cast<char*>(kFormat.magicMask), 100},
        {nullptr, nullptr, 0},
    };
    static const char* mimeTypes[] = {kFormat.mimeType, nullptr};
    static const char* extensions[] = {kFormat.extension, nullptr};
    info->name = const_cast<char*>(kFormat.name);
    info->signature = signature;
    info->description = const_cast<char*>(kFormat.description);
    info->mime_types = const_cast<char**>(mimeTypes);
    info->extensions = const_cast<char**>(extensions);
    info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
    info->license = const_cast<char*>("MIT");
}

}  // extern "C"
