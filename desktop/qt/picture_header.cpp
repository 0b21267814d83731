/*
 * Answers a picture's width and height from its header bytes alone, with no decoding. A size is
 * reported only when the head is recognised, holds the whole summary, and passes the format's
 * geometry check. The static asserts make sure the Qt constants cover every format's magic and
 * summary.
 */
#include "desktop/qt/picture_header.h"

#include "lf2/lf2_header.h"
#include "lfg/lfg_header.h"

namespace vantor::qt {

// If a format's magic or summary grew past these constants, peeking that many bytes would no
// longer be enough, and the build fails here instead.
static_assert(kLongestMagic >= sizeof lfg::kMagic && kLongestMagic >= sizeof lf2::kFullMagic);
static_assert(kLongestHeader >= lfg::kSummaryBytes && kLongestHeader >= lf2::kSummaryBytes);

PictureSize sizeFromHeader(std::span<const uint8_t> head) {
    const Head recognised{head.data(), head.size()};
    // A head that is recognised but shorter than the summary gives an unknown size rather than
    // reading past its end.
    if (lfg::isLfgHead(recognised) && head.size() >= lfg::kSummaryBytes) {
        const lfg::Header header = lfg::parseHeader(head.data(), head.size());
        if (lfg::checkGeometry(header) != Status::ok) return {};
        return {true, header.width, header.height};
    }
    if (lf2::isLf2Head(recognised) && head.size() >= lf2::kSummaryBytes) {
        const lf2::Header header = lf2::parseHeader(head.data());
        if (lf2::checkGeometry(header) != Status::ok) return {};
        return {true, static_cast<int>(header.width), static_cast<int>(header.height)};
    }
    return {};
}

}  // namespace vantor::qt
