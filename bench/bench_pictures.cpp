/*
 * Makes the benchmark pictures once: each of four kinds as LF2, as LFG by rows and as LFG by
 * columns, twelve in all. Each picture carries its file bytes, the reference rows from
 * referenceDib, and the bytes in the order the ring-window stream produces them. benchPictures
 * builds the list on its first call and hands out the same vector afterwards.
 */
#include "bench/bench_pictures.h"

#include "authoring/reference_dib.h"

namespace vantor::bench {

namespace {

using authoring::PictureKind;
using authoring::ScanOrder;

// A fixed seed draws the same pictures on every run.
constexpr uint64_t kSeed = 8;
constexpr PictureKind kKinds[] = {PictureKind::typical, PictureKind::busy, PictureKind::noise,
                                  PictureKind::flat};

BenchPicture lf2Picture(PictureKind kind) {
    // The image, file and byte fields start empty and are filled below.
    BenchPicture picture{
        std::string("lf2/") + kindName(kind), Format::lf2, kind, {}, {}, {}, {}, {}};
    picture.lf2 = authoring::makeLf2Picture(kind, 640, 480, kSeed);
    picture.file = authoring::writeLf2(picture.lf2);
    picture.rows = authoring::referenceDib(picture.lf2).rows;
    // An LF2 stream produces its rows bottom first, as the reference holds them.
    picture.produced = picture.rows;
    return picture;
}

BenchPicture lfgPicture(PictureKind kind, ScanOrder scan) {
    const bool rows = scan == ScanOrder::rows;
    BenchPicture picture{std::string(rows ? "lfg-rows/" : "lfg-columns/") + kindName(kind),
                         rows ? Format::lfgRows : Format::lfgColumns,
                         kind,
                         {},
                         {},
                         {},
                         {},
                         {}};
    picture.lfg = authoring::makeLfgPicture(kind, 640, 400, scan, kSeed);
    picture.file = authoring::writeLfg(picture.lfg);
    picture.rows = authoring::referenceDib(picture.lfg).rows;
    // Rows from the top, or byte columns from the left, each from the top.
    constexpr size_t kRowBytes = 320, kHeight = 400;
    for (size_t outer = 0; outer < (rows ? kHeight : kRowBytes); ++outer) {
        for (size_t inner = 0; inner < (rows ? kRowBytes : kHeight); ++inner) {
            const size_t row = rows ? outer : inner, column = rows ? inner : outer;
            // Rows are stored bottom-up, so top row 0, column 5 is read at 399 * 320 + 5.
            picture.produced.push_back(picture.rows[(kHeight - 1 - row) * kRowBytes + column]);
        }
    }
    return picture;
}

}  // namespace

const char* kindName(PictureKind kind) {
    switch (kind) {
        case PictureKind::typical:
            return "typical";
        case PictureKind::busy:
            return "busy";
        case PictureKind::noise:
            return "noise";
        case PictureKind::flat:
            return "flat";
    }
    // Reached only for a value outside the four kinds.
    return "?";
}

const std::vector<BenchPicture>& benchPictures() {
    // A function-local static is built once, on the first call, by the language's rules.
    static const std::vector<BenchPicture> pictures = [] {
        std::vector<BenchPicture> all;
        for (PictureKind kind : kKinds) all.push_back(lf2Picture(kind));
        for (PictureKind kind : kKinds) all.push_back(lfgPicture(kind, ScanOrder::rows));
        for (PictureKind kind : kKinds) all.push_back(lfgPicture(kind, ScanOrder::columns));
        return all;
    }();
    return pictures;
}

}  // namespace vantor::bench
