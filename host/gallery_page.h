// The gallery's one page: every member of the archives and every picture
// given, as a grid that works from file:// with nothing but this page and
// the files written beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/picture.h"

namespace vantor::host {

struct GalleryPicture {
    std::string format;  // "LFG", "LF2"
    std::string scan;    // LFG only: "rows" or "columns"
    int32_t left = 0;
    int32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgb> palette;
};

struct GalleryEntry {
    std::string name;   // as the archive lists it, or the picture file's name
    uint64_t size = 0;  // stored bytes
    std::string file;   // written beside the page; empty when nothing was written
    std::optional<GalleryPicture> picture;
    std::string problem;  // why a picture did not decode, or a member was not written
};

struct GallerySection {
    std::string title;  // the archive or picture as named on the command line
    std::vector<GalleryEntry> entries;
};

// Text made safe for HTML element content and quoted attribute values.
std::string escapeHtml(const std::string& text);

// A file name as one path segment of a relative URL.
std::string escapeUrlSegment(const std::string& name);

// How many times a picture is scaled in the grid: a whole number, so that
// every pixel stays square and sharp.
unsigned thumbnailScale(uint32_t width, uint32_t height);

std::string galleryPage(const std::vector<GallerySection>& sections);

}  // namespace vantor::host
