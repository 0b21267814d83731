#!/usr/bin/python3
"""vantor gallery's page in a real browser (headless Chromium through
Selenium), opened from file:// as a user opens it: every picture loads at its
size and shows the pixels `vantor convert` writes, the grid lists every
member, the large view steps with the arrow keys, and the filter narrows the
grid. Screenshots of the grid and of the large view go to the work folder.

Usage: gallery_browser_test.py VANTOR SAMPLES_DIR WORK_DIR
Exits 77 (skipped) where Chromium, its driver or Selenium is missing, unless
VANTOR_REQUIRE_BROWSER is set in the environment.
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import unittest
import zlib

SKIP = 77
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

VANTOR, SAMPLES, WORK = [os.path.abspath(a) if a else None for a in (sys.argv[1:4] + [None] * 3)[:3]]


def missing_browser():
    """Why the tests cannot run here, or None."""
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed"
    if not os.access(CHROMIUM, os.X_OK):
        return "chromium is not installed"
    if not os.access(CHROMEDRIVER, os.X_OK):
        return "chromium-driver is not installed"
    return None


def vantor(*args, cwd=None):
    result = subprocess.run([VANTOR, *args], capture_output=True, text=True, cwd=cwd)
    if result.returncode != 0:
        raise AssertionError(f"vantor {' '.join(args)}: {result.returncode}\n{result.stderr}")
    return result.stdout


# --- PNG files, written for `vantor encode` and read back from `vantor convert`


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_indexed_png(path, width, height, palette, indices):
    rows = b"".join(b"\0" + bytes(indices[y * width:(y + 1) * width]) for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n"
                  + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
                  + png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
                  + png_chunk(b"IDAT", zlib.compress(rows))
                  + png_chunk(b"IEND", b""))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read_indexed_png(path):
    """(width, height, RGBA bytes) of a non-interlaced palette PNG."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, palette = 8, b"", b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert colour == 3 and interlace == 0, path
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    previous = bytearray(stride)
    rgba = bytearray()
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 1] if i > 0 else 0
            up, corner = previous[i], previous[i - 1] if i > 0 else 0
            line[i] = (line[i] + [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind]) & 255
        for x in range(width):
            bit = x * depth
            index = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
            rgba += palette[3 * index:3 * index + 3] + b"\xff"
        previous = line
    return width, height, bytes(rgba)


def fnv1a(data):
    value = 0x811C9DC5
    for byte in data:
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    return value


# --- The generated archive: a few hundred members, pictures of both formats,
# both scan orders and many sizes, and some members that are no pictures.


def make_big_archive(folder):
    files = []
    for n in range(320):
        stem = f"P{n:03d}"
        if n % 16 == 5:
            path = os.path.join(folder, f"{stem}.DAT")
            with open(path, "wb") as out:
                out.write(bytes(range(n % 200)))
            files.append(path)
            continue
        width, height = 8 * (1 + n % 9), 4 + (n * 7) % 37
        png = os.path.join(folder, f"{stem}.png")
        if n % 3 == 0:
            palette = [((i * 37 + n) % 256, (i * 91) % 256, (i * 13 + 2 * n) % 256) for i in range(256)]
            pixels = [(x * 3 + y * 5 + n) % 256 for y in range(height) for x in range(width)]
            write_indexed_png(png, width, height, palette, pixels)
            target = os.path.join(folder, f"{stem}.LF2")
            vantor("encode", png, "-o", target, "--left", str(n % 11), "--top", str(n % 5))
        else:
            palette = [(17 * ((i + n) % 16), 17 * ((i * 5) % 16), 17 * (15 - i)) for i in range(16)]
            pixels = [(x // 2 + y + n) % 16 for y in range(height) for x in range(width)]
            write_indexed_png(png, width, height, palette, pixels)
            target = os.path.join(folder, f"{stem}.LFG")
            vantor("encode", png, "-o", target, "--scan", "columns" if n % 2 else "rows",
                   "--left", str(8 * (n % 4)), "--top", str(n % 7))
        os.remove(png)
        files.append(target)
    archive = os.path.join(folder, "big.pak")
    vantor("pack", *files, "-o", archive)
    return archive


# What the page reports of itself, read in one call.
GRID_SCRIPT = """
const done = arguments[arguments.length - 1];
const images = Array.from(document.querySelectorAll('.entry img'));
Promise.allSettled(images.map(img => img.decode())).then(() => done(
  Array.from(document.querySelectorAll('.entry')).map(entry => {
    const img = entry.querySelector('img');
    return {
      name: entry.dataset.name,
      kind: entry.classList.contains('picture') ? 'picture' : 'other',
      width: Number(entry.dataset.width || 0), height: Number(entry.dataset.height || 0),
      src: img ? img.getAttribute('src') : null,
      loaded: img ? img.complete && img.naturalWidth > 0 : null,
      naturalWidth: img ? img.naturalWidth : null, naturalHeight: img ? img.naturalHeight : null,
      shownWidth: img ? img.width : null, shownHeight: img ? img.height : null,
      scale: img ? Number(img.dataset.scale) : null,
      rendering: img ? getComputedStyle(img).imageRendering : null,
    };
  })));
"""

# The pixels of each thumbnail and of convert's PNG for it, each drawn at its
# natural size; answers the names whose pixels differ, and an FNV-1a hash of
# each convert PNG's RGBA as the browser read it.
COMPARE_SCRIPT = """
const [pairs, done] = [arguments[0], arguments[arguments.length - 1]];
function pixels(img) {
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth; canvas.height = img.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(img, 0, 0);
  return context.getImageData(0, 0, canvas.width, canvas.height).data;
}
function fnv1a(data) {
  let value = 0x811c9dc5;
  for (let i = 0; i < data.length; i++) value = Math.imul(value ^ data[i], 0x01000193) >>> 0;
  return value;
}
function load(url) {
  const img = new Image();
  img.src = url;
  return img.decode().then(() => img);
}
(async () => {
  const differing = [], hashes = {};
  for (const [name, url] of pairs) {
    const thumb = document.querySelector(`.entry[data-name="${CSS.escape(name)}"] img`);
    const convert = await load(url);
    const a = pixels(thumb), b = pixels(convert);
    hashes[name] = fnv1a(b);
    if (a.length !== b.length || a.some((v, i) => v !== b[i])) differing.push(name);
  }
  return {differing, hashes};
})().then(done, error => done({error: String(error)}));
"""


class GalleryInBrowser(unittest.TestCase):
    driver = None

    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        cls.scratch = os.path.join(WORK, "run")
        shutil.rmtree(cls.scratch, ignore_errors=True)
        os.makedirs(cls.scratch)
        cls.archives = {
            "sample": os.path.join(SAMPLES, "sample.pak"),
            "big": make_big_archive(cls._folder("big-members")),
        }
        cls.galleries = {}
        for key, archive in cls.archives.items():
            gallery = os.path.join(cls.scratch, "gallery-" + key)
            # From the archive's folder, so that the page is titled with the
            # archive's name alone, as a user would run it.
            vantor("gallery", os.path.basename(archive), "-o", gallery, "-q",
                   cwd=os.path.dirname(archive))
            cls.galleries[key] = gallery

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-background-networking", "--disable-component-update",
                     "--no-first-run", "--window-size=1280,900",
                     # Lets the test read the pixels of file:// images back
                     # through a canvas; the page itself needs no such flag.
                     "--allow-file-access-from-files",
                     "--user-data-dir=" + cls._folder("profile")):
            options.add_argument(flag)
        cls.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        cls.driver.set_script_timeout(120)

    @classmethod
    def tearDownClass(cls):
        if cls.driver:
            cls.driver.quit()
        shutil.rmtree(os.path.join(cls.scratch, "profile"), ignore_errors=True)

    @classmethod
    def _folder(cls, name):
        path = os.path.join(cls.scratch, name)
        os.makedirs(path, exist_ok=True)
        return path

    def open(self, key):
        self.driver.get("file://" + os.path.join(self.galleries[key], "index.html"))
        return self.driver.execute_async_script(GRID_SCRIPT)

    def converted(self, key):
        """convert's PNG of each picture member, by member name."""
        members = self._folder("members-" + key)
        vantor("extract", self.archives[key], "-o", members, "--force", "-q")
        grid = self.open(key)
        pictures = [e["name"] for e in grid if e["kind"] == "picture"]
        out = self._folder("converted-" + key)
        for name in pictures:
            vantor("convert", os.path.join(members, name), "-o",
                   os.path.join(out, name + ".png"), "--force", "-q")
        return {name: os.path.join(out, name + ".png") for name in pictures}

    def members(self, key):
        listed = json.loads(vantor("list", "--json", self.archives[key]))
        return [member["name"] for member in listed["members"]]

    def test_grid_shows_every_member_and_every_picture_loads(self):
        for key in self.galleries:
            with self.subTest(archive=key):
                grid = self.open(key)
                self.assertEqual([e["name"] for e in grid], self.members(key))
                pictures = [e for e in grid if e["kind"] == "picture"]
                self.assertGreater(len(pictures), 5)
                for entry in pictures:
                    self.assertTrue(entry["loaded"], entry)
                    self.assertEqual((entry["naturalWidth"], entry["naturalHeight"]),
                                     (entry["width"], entry["height"]), entry)
                    self.assertGreaterEqual(entry["scale"], 1)
                    self.assertEqual((entry["shownWidth"], entry["shownHeight"]),
                                     (entry["width"] * entry["scale"],
                                      entry["height"] * entry["scale"]), entry)
                    self.assertEqual(entry["rendering"], "pixelated", entry)
                for entry in grid:
                    if entry["kind"] == "other":
                        link = self.driver.find_element(
                            "css selector", f'.entry[data-name="{entry["name"]}"] a')
                        self.assertTrue(os.path.isfile(os.path.join(
                            self.galleries[key], link.get_attribute("href").split("/")[-1])))
        self.driver.get_screenshot_as_file(os.path.join(WORK, "grid-big.png"))
        self.open("sample")
        self.driver.get_screenshot_as_file(os.path.join(WORK, "grid.png"))

    def test_each_thumbnail_shows_converts_pixels(self):
        for key in self.galleries:
            with self.subTest(archive=key):
                converted = self.converted(key)
                self.open(key)
                pairs = [[name, "file://" + path] for name, path in converted.items()]
                result = self.driver.execute_async_script(COMPARE_SCRIPT, pairs)
                self.assertNotIn("error", result)
                self.assertEqual(result["differing"], [])
                # The browser read convert's PNG as the file says.
                for name, path in converted.items():
                    width, height, rgba = read_indexed_png(path)
                    self.assertEqual(result["hashes"][name], fnv1a(rgba), name)

    def test_large_view_opens_on_click_and_steps_with_the_arrow_keys(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        grid = self.open("sample")
        pictures = [e for e in grid if e["kind"] == "picture"]
        viewer = self.driver.find_element(By.ID, "viewer")
        large = self.driver.find_element(By.ID, "large")
        self.assertFalse(viewer.is_displayed())

        def shown():
            state = self.driver.execute_script(
                "const l = document.getElementById('large');"
                "return [l.getAttribute('src'), l.width, l.height, Number(l.dataset.zoom),"
                " l.getBoundingClientRect().width, window.innerWidth, window.innerHeight];")
            src, width, height, zoom, box, room_w, room_h = state
            entry = next(e for e in pictures if e["src"] == src)
            self.assertEqual((width, height), (entry["width"] * zoom, entry["height"] * zoom))
            self.assertLessEqual(width, room_w)
            self.assertLessEqual(height, room_h)
            # The largest whole zoom that fits: one more would not.
            self.assertTrue(zoom == 1 or entry["width"] * (zoom + 1) > room_w - 16
                            or entry["height"] * (zoom + 1) > room_h - 80, state)
            return entry["name"]

        self.driver.find_element(By.CSS_SELECTOR,
                                 f'.entry[data-name="{pictures[1]["name"]}"] .thumb').click()
        self.assertTrue(viewer.is_displayed())
        self.assertEqual(shown(), pictures[1]["name"])
        self.driver.execute_script("return document.getElementById('large').decode()")
        self.driver.get_screenshot_as_file(os.path.join(WORK, "large.png"))

        body = self.driver.switch_to.active_element
        body.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(shown(), pictures[2]["name"])
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        self.assertEqual(shown(), pictures[0]["name"])
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        self.assertEqual(shown(), pictures[-1]["name"], "wraps round")
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertFalse(viewer.is_displayed())
        # Back on the grid, focus is on the picture last shown, and Enter
        # opens it again: the grid works from the keyboard alone.
        focused = self.driver.switch_to.active_element
        self.assertEqual(focused.get_attribute("data-name"), pictures[-1]["name"])
        focused.send_keys(Keys.ENTER)
        self.assertTrue(viewer.is_displayed())
        self.assertEqual(shown(), pictures[-1]["name"])
        self.assertEqual(large.get_attribute("alt"), pictures[-1]["name"])

    def test_filter_narrows_the_grid_by_name(self):
        from selenium.webdriver.common.by import By

        for key, typed in (("sample", "town"), ("big", "P01")):
            with self.subTest(archive=key):
                grid = self.open(key)
                box = self.driver.find_element(By.ID, "filter")
                box.send_keys(typed)
                visible = [e.get_attribute("data-name")
                           for e in self.driver.find_elements(By.CSS_SELECTOR, ".entry")
                           if e.is_displayed()]
                wanted = [e["name"] for e in grid if typed.lower() in e["name"].lower()]
                self.assertTrue(0 < len(wanted) < len(grid))
                self.assertEqual(visible, wanted)
                box.clear()
                box.send_keys(" ")
                self.assertEqual(len([e for e in self.driver.find_elements(By.CSS_SELECTOR, ".entry")
                                      if e.is_displayed()]), len(grid))

    def test_palette_table_lists_each_index_and_colour(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait

        self.open("sample")
        entry = self.driver.find_elements(By.CSS_SELECTOR, ".entry.picture")[0]
        entry.find_element(By.TAG_NAME, "summary").click()
        # The table is filled when the details open, on the toggle event.
        rows = WebDriverWait(self.driver, 10).until(
            lambda _: entry.find_elements(By.CSS_SELECTOR, "tbody tr"))
        palette = entry.get_attribute("data-palette").split(" ")
        self.assertEqual([r.find_elements(By.TAG_NAME, "td")[2].text for r in rows],
                         ["#" + c for c in palette])
        self.assertEqual([r.find_elements(By.TAG_NAME, "td")[0].text for r in rows],
                         [str(i) for i in range(len(palette))])


if __name__ == "__main__":
    if None in (VANTOR, SAMPLES, WORK):
        sys.exit(__doc__)
    reason = missing_browser()
    if reason:
        # Where the browser must be there (scripts/test), its absence fails.
        if os.environ.get("VANTOR_REQUIRE_BROWSER"):
            sys.exit(f"required but missing: {reason}")
        print(f"skipped: {reason}")
        sys.exit(SKIP)
    del sys.argv[1:4]
    unittest.main(verbosity=2)
