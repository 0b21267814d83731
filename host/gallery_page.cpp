/*
 * Builds one self-contained HTML page: a header with a name filter, one section per archive or
 * picture with a grid item per entry, a hidden large viewer, and inlined style and script. Picture
 * items carry their size and palette in data attributes and point their image at the file written
 * beside the page. The script reads these attributes to draw palette strips, fill palette tables
 * on first opening, filter by name and step through the visible pictures. Every text put into the
 * markup passes escapeHtml, and file names also pass escapeUrlSegment before they go into an href
 * or src.
 */
#include "host/gallery_page.h"

#include <algorithm>
#include <cstdio>

namespace vantor::host {

namespace {

// Thumbnails grow by whole multiples up to about this many pixels a side.
constexpr uint32_t kThumbnailSide = 192;

// Light page, dark text, one accent: readable at a glance; pictures sit on a
// checker-free mid grey so that neither black nor white edges vanish.
constexpr const char* kStyle = R"(
:root { color-scheme: light; --ink: #1b1b1b; --muted: #4a4a4a; --paper: #f7f7f4;
  --card: #ffffff; --line: #c8c8c0; --accent: #0b57d0; --bad: #a30d0d; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.45 system-ui, sans-serif; color: var(--ink); background: var(--paper); }
header { position: sticky; top: 0; z-index: 1; display: flex; flex-wrap: wrap; gap: 0.5rem 1.5rem;
  align-items: center; padding: 0.75rem 1.25rem; background: var(--card); border-bottom: 1px solid var(--line); }
h1 { font-size: 1.25rem; margin: 0; }
h2 { font-size: 1.1rem; margin: 1.25rem 1.25rem 0.5rem; overflow-wrap: anywhere; }
label { font-weight: 600; }
input[type=search] { font: inherit; padding: 0.3rem 0.5rem; margin-left: 0.5rem; width: 16rem;
  border: 1px solid var(--muted); border-radius: 4px; }
#shown { color: var(--muted); }
.grid { list-style: none; display: flex; flex-wrap: wrap; align-items: flex-start; gap: 1rem;
  margin: 0; padding: 0.5rem 1.25rem 1.5rem; }
.entry { background: var(--card); border: 1px solid var(--line); border-radius: 6px; padding: 0.6rem;
  min-width: 12rem; max-width: 100%; }
.entry:focus { outline: 3px solid var(--accent); outline-offset: 2px; }
.entry[hidden] { display: none; }
.thumb { display: flex; justify-content: center; align-items: center; min-height: 4rem;
  background: #808080; padding: 4px; cursor: zoom-in; overflow: auto; }
img { image-rendering: pixelated; display: block; }
.name { font-weight: 600; margin: 0.4rem 0 0; overflow-wrap: anywhere; }
.facts { margin: 0.1rem 0 0; color: var(--muted); font-size: 0.9rem; }
.problem { margin: 0.3rem 0 0; color: var(--bad); font-weight: 600; overflow-wrap: anywhere; }
.strip { display: block; width: 0; min-width: 100%; height: 12px; margin-top: 0.4rem; image-rendering: pixelated;
  border: 1px solid var(--line); }
details { margin-top: 0.3rem; font-size: 0.9rem; }
summary { cursor: pointer; color: var(--accent); }
table { border-collapse: collapse; margin-top: 0.3rem; }
td, th { padding: 0 0.5rem; text-align: left; font-variant-numeric: tabular-nums; }
.swatch { display: inline-block; width: 1.2em; height: 1em; border: 1px solid var(--muted);
  vertical-align: middle; }
a { color: var(--accent); }
#viewer { position: fixed; inset: 0; z-index: 2; display: flex; flex-direction: column;
  background: #202020; color: #f2f2f2; }
#viewer[hidden] { display: none; }
#viewer .bar { display: flex; gap: 1.5rem; align-items: center; padding: 0.5rem 1rem; }
#viewer .bar span { overflow-wrap: anywhere; }
#viewer button { font: inherit; margin-left: auto; padding: 0.2rem 0.8rem; }
#stage { flex: 1; display: flex; justify-content: center; align-items: center; overflow: auto; }
)";

// The large view, the filter and the palettes, drawn from the data the grid
// carries; nothing is fetched.
constexpr const char* kScript = R"(
'use strict';
const entries = Array.from(document.querySelectorAll('.entry'));
const filter = document.getElementById('filter');
const shown = document.getElementById('shown');
const viewer = document.getElementById('viewer');
const stage = document.getElementById('stage');
const large = document.getElementById('large');
const caption = document.getElementById('caption');
const zoomText = document.getElementById('zoom');
let current = null;

function paletteOf(entry) {
  const text = entry.dataset.palette || '';
  return text ? text.split(' ') : [];
}
for (const entry of entries) {
  const strip = entry.querySelector('.strip');
  if (strip) {
    const context = strip.getContext('2d');
    paletteOf(entry).forEach((colour, index) => {
      context.fillStyle = '#' + colour;
      context.fillRect(index, 0, 1, 1);
    });
  }
  const details = entry.querySelector('details');
  if (details) details.addEventListener('toggle', () => fillPaletteTable(entry, details));
}
function fillPaletteTable(entry, details) {
  const body = details.querySelector('tbody');
  if (body.childElementCount) return;
  paletteOf(entry).forEach((colour, index) => {
    const row = body.insertRow();
    row.insertCell().textContent = index;
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.background = '#' + colour;
    row.insertCell().appendChild(swatch);
    row.insertCell().textContent = '#' + colour;
  });
}

function visiblePictures() {
  return entries.filter(e => e.classList.contains('picture') && !e.hidden);
}
function applyFilter() {
  const wanted = filter.value.trim().toLowerCase();
  let count = 0;
  for (const entry of entries) {
    entry.hidden = wanted !== '' && !entry.dataset.name.toLowerCase().includes(wanted);
    if (!entry.hidden) count++;
  }
  shown.textContent = count + ' of ' + entries.length + ' shown';
}
filter.addEventListener('input', applyFilter);
applyFilter();

function fitZoom(width, height) {
  const room = stage.getBoundingClientRect();
  return Math.max(1, Math.floor(Math.min((room.width - 16) / width, (room.height - 16) / height)));
}
function show(entry) {
  current = entry;
  viewer.hidden = false;
  const width = Number(entry.dataset.width), height = Number(entry.dataset.height);
  const zoom = fitZoom(width, height);
  large.src = entry.querySelector('img').getAttribute('src');
  large.alt = entry.dataset.name;
  large.width = width * zoom;
  large.height = height * zoom;
  large.dataset.zoom = zoom;
  caption.textContent = entry.dataset.name + ' \u2014 ' + entry.querySelector('.facts').textContent;
  const list = visiblePictures();
  zoomText.textContent = '\u00d7' + zoom + ' \u00b7 ' + (list.indexOf(entry) + 1) + ' of ' + list.length;
  document.getElementById('close').focus();
}
function step(by) {
  const list = visiblePictures();
  if (!list.length) return;
  const at = list.indexOf(current);
  show(list[(at + by + list.length) % list.length]);
}
function close() {
  viewer.hidden = true;
  if (current) current.focus();
}
for (const entry of entries) {
  if (!entry.classList.contains('picture')) continue;
  entry.querySelector('.thumb').addEventListener('click', () => show(entry));
  entry.addEventListener('keydown', event => {
    if (event.target === entry && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      show(entry);
    }
  });
}
document.getElementById('close').addEventListener('click', close);
document.addEventListener('keydown', event => {
  if (viewer.hidden) return;
  if (event.key === 'Escape') close();
  else if (event.key === 'ArrowRight') step(1);
  else if (event.key === 'ArrowLeft') step(-1);
  else return;
  event.preventDefault();
});
window.addEventListener('resize', () => { if (!viewer.hidden && current) show(current); });
)";

// Each channel becomes two lowercase hex digits, e.g. {255, 128, 0} gives "ff8000"; the buffer
// holds six digits and the terminator, and the script adds the '#'.
std::string hexColour(const Rgb& colour) {
    char text[7];
    std::snprintf(text, sizeof text, "%02x%02x%02x", colour[0], colour[1], colour[2]);
    return text;
}

// Gives "1 byte", but "0 bytes" and "2 bytes".
std::string bytesText(uint64_t size) {
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// The facts line, e.g. "LFG · 64×48 at 10,20 · rows · 16 colours · 900 bytes"; the scan part is
// dropped when empty, and the viewer's caption reuses this text.
std::string pictureFacts(const GalleryPicture& picture, uint64_t size) {
    std::string facts = picture.format + " \u00b7 " + std::to_string(picture.width) + "\u00d7" +
                        std::to_string(picture.height) + " at " + std::to_string(picture.left) +
                        "," + std::to_string(picture.top);
    if (!picture.scan.empty()) facts += " \u00b7 " + picture.scan;
    const size_t colours = picture.palette.size();
    facts += " \u00b7 " + std::to_string(colours) + (colours == 1 ? " colour" : " colours");
    return facts + " \u00b7 " + bytesText(size);
}

std::string link(const GalleryEntry& entry, const std::string& text) {
    // With no file written, the name is plain text rather than a link to nothing.
    if (entry.file.empty()) return escapeHtml(text);
    return "<a href=\"" + escapeHtml(escapeUrlSegment(entry.file)) + "\">" + escapeHtml(text) +
           "</a>";
}

std::string pictureItem(const GalleryEntry& entry, const GalleryPicture& picture) {
    // The thumbnail is the picture size times a whole-number scale; the large view reads
    // data-width and data-height to choose its own zoom.
    const unsigned scale = thumbnailScale(picture.width, picture.height);
    std::string palette;
    // Space-separated hex colours, which the script's paletteOf splits apart again to draw the
    // strip and fill the table.
    for (const Rgb& colour : picture.palette) {
        if (!palette.empty()) palette += ' ';
        palette += hexColour(colour);
    }
    const std::string name = escapeHtml(entry.name);
    // The strip canvas is one pixel wide per palette entry, stretched by CSS, and at least 1 wide
    // for an empty palette; the table body stays empty until the script fills it on first opening.
    return "<li class=\"entry picture\" tabindex=\"0\" data-name=\"" + name + "\" data-width=\"" +
           std::to_string(picture.width) + "\" data-height=\"" + std::to_string(picture.height) +
           "\" data-palette=\"" + palette + "\">\n<div class=\"thumb\"><img src=\"" +
           escapeHtml(escapeUrlSegment(entry.file)) + "\" width=\"" +
           std::to_string(picture.width * scale) + "\" height=\"" +
           std::to_string(picture.height * scale) + "\" alt=\"" + name + "\" data-scale=\"" +
           std::to_string(scale) + "\"></div>\n<p class=\"name\">" + name +
           "</p>\n<p class=\"facts\">" + escapeHtml(pictureFacts(picture, entry.size)) +
           "</p>\n<canvas class=\"strip\" width=\"" +
           std::to_string(std::max<size_t>(picture.palette.size(), 1)) +
           "\" height=\"1\" aria-hidden=\"true\"></canvas>\n"
           "<details><summary>Palette</summary><table><thead><tr><th>Index</th><th>Colour</th>"
           "<th>RGB</th></tr></thead><tbody></tbody></table></details>\n</li>\n";
}

std::string otherItem(const GalleryEntry& entry) {
    // Entries without the picture class get no click, key or viewer handling from the script;
    // data-name is still set, so the filter applies to them.
    const std::string kind = entry.problem.empty() ? "other" : "failed";
    std::string item = "<li class=\"entry " + kind + "\" tabindex=\"0\" data-name=\"" +
                       escapeHtml(entry.name) + "\">\n<p class=\"name\">" +
                       link(entry, entry.name) + "</p>\n<p class=\"facts\">" +
                       escapeHtml(bytesText(entry.size)) + "</p>\n";
    // Only failed entries carry a problem paragraph, shown in the warning colour.
    if (!entry.problem.empty()) {
        item += "<p class=\"problem\">" + escapeHtml(entry.problem) + "</p>\n";
    }
    return item + "</li>\n";
}

}  // namespace

// Escapes the five characters that can end element text or a single- or double-quoted attribute;
// every other byte, UTF-8 included, passes as it is.
std::string escapeHtml(const std::string& text) {
    std::string escaped;
    // Reserved at the input size, the least the output can be.
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Works byte by byte: any byte outside ASCII letters, digits and -._~ becomes %XX in upper-case
// hex, e.g. "a b/é" in UTF-8 gives "a%20b%2F%C3%A9". A '/' therefore never opens a new segment,
// and the result works as an href or src relative to the page.
std::string escapeUrlSegment(const std::string& name) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string escaped;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return escaped;
}

unsigned thumbnailScale(uint32_t width, uint32_t height) {
    // The longer side sets the scale, and 1 guards against dividing by zero: 64×48 gives 192/64 =
    // 3, 100×50 gives 1, and anything over 192 a side stays at 1.
    const uint32_t side = std::max({width, height, uint32_t{1}});
    return std::max<uint32_t>(1, kThumbnailSide / side);
}

std::string galleryPage(const std::vector<GallerySection>& sections) {
    std::string title = "vantor gallery";
    // Only a single section names the page; with several, the title stays generic.
    if (sections.size() == 1) title += ": " + sections.front().title;
    // Style and script are inlined, so the page needs no file besides the images beside it.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        escapeHtml(title) + "</title>\n<style>" + kStyle +
        "</style>\n</head>\n<body>\n<header>\n<h1>" + escapeHtml(title) +
        "</h1>\n<label>Filter by name<input id=\"filter\" type=\"search\" "
        "autocomplete=\"off\"></label>\n<span id=\"shown\" aria-live=\"polite\"></span>\n"
        "</header>\n<main>\n";
    // Sections and entries keep the order given; each section is a heading and one grid list.
    for (const GallerySection& section : sections) {
        page += "<section>\n<h2>" + escapeHtml(section.title) + "</h2>\n<ul class=\"grid\">\n";
        for (const GalleryEntry& entry : section.entries) {
            // Entries without a decoded picture, failed or not, get the plain item.
            page += entry.picture ? pictureItem(entry, *entry.picture) : otherItem(entry);
        }
        page += "</ul>\n</section>\n";
    }
    // The viewer starts hidden; the script fills its caption, zoom text and large image whenever a
    // picture is shown, and Escape or the button closes it.
    page +=
        "</main>\n<div id=\"viewer\" hidden role=\"dialog\" aria-modal=\"true\" "
        "aria-labelledby=\"caption\">\n<div class=\"bar\"><span id=\"caption\"></span>"
        "<span id=\"zoom\"></span><button id=\"close\" type=\"button\">Back to the grid "
        "(Esc)</button></div>\n<div id=\"stage\"><img id=\"large\" alt=\"\"></div>\n</div>\n"
        "<script>";
    // The script comes last in the body, so every element it looks up by id already exists when it
    // runs.
    page += kScript;
    return page + "</script>\n</body>\n</html>\n";
}

}  // namespace vantor::host
