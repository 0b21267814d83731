/*
 * Turns the readers' limits into sentences: each check returns the first rule that a picture's
 * geometry, a member name or a member size breaks, or nullopt when none is broken. The geometry
 * checks run in a fixed order, so a zero or misaligned width is reported before any reach limit.
 * The pixel-block limit is tested last, once width and height are known to be bounded. Member
 * names are judged by the archive's own rules in pak/safe_member_name.h, and the local helpers
 * only phrase why a name was refused.
 */
#include "authoring/format_checks.h"

#include "frame/format_limits.h"
#include "pak/safe_member_name.h"

namespace vantor::authoring {

namespace {

std::string sizeText(uint64_t width, uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The first character of a name the extraction rule refuses, in words.
std::string unsafeNameDetail(const std::string& name) {
    // Reports the first offending character in the name, so a name with both a control character
    // and a slash is described by whichever of them comes first.
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) return "has a control character";
        if (c == '/' || c == '\\' || c == ':') return std::string("has '") + c + "'";
    }
    // This is reached only when no character was refused, so the name is either empty or falls
    // under the closing message.
    if (name.empty()) return "is empty";
    return "is only dots and spaces, which names the folder itself";
}

}  // namespace

std::optional<std::string> lfgGeometryProblem(uint64_t left, uint64_t top, uint64_t width,
                                              uint64_t height) {
    using namespace limits;
    // Zero is tested on its own because 0 % 8 is 0 and would pass the multiple test. For example,
    // width 12 fails and width 16 passes.
    if (width == 0 || width % kLfgUnitPixels != 0) {
        return "LFG pictures are a positive multiple of 8 pixels wide; this one is " +
               std::to_string(width);
    }
    if (height == 0) return "LFG pictures have at least one row; this one has none";
    if (left % kLfgUnitPixels != 0) {
        return "LFG pictures start at a multiple of 8 pixels, not at " + std::to_string(left);
    }
    // This compares the end column with the limit. For example, left 8 and width 16 end at column
    // 24.
    if (left + width > kMaxLfgWidth) {
        return "left " + std::to_string(left) + " + width " + std::to_string(width) +
               " runs past the " + std::to_string(kMaxLfgWidth) +
               " columns an LFG picture can reach";
    }
    if (top + height > kMaxLfgHeight) {
        return "top " + std::to_string(top) + " + height " + std::to_string(height) +
               " runs past the " + std::to_string(kMaxLfgHeight) + " rows an LFG picture can reach";
    }
    // This runs only after both sides are bounded by the reach checks above, so the pixel-block
    // size is computed from small values.
    if (lfgPixelBlockBytes(width, height) > kMaxLfgPixelBlockBytes) {
        return sizeText(width, height) +
               " is larger than an LFG picture can be (pixel block over 2 GiB)";
    }
    return std::nullopt;
}

std::optional<std::string> lf2GeometryProblem(uint64_t left, uint64_t top, uint64_t width,
                                              uint64_t height) {
    using namespace limits;
    if (width == 0 || height == 0) {
        return "LF2 pictures have at least one pixel; this one is " + sizeText(width, height);
    }
    // Each side is bounded separately, so a wide, short picture can still fail here.
    if (width > kMaxLf2Field || height > kMaxLf2Field) {
        return sizeText(width, height) + " is larger than an LF2 picture can be (at most " +
               std::to_string(kMaxLf2Field) + " pixels each way)";
    }
    if (left > kMaxLf2Field || top > kMaxLf2Field) {
        return "position " + std::to_string(left) + "," + std::to_string(top) + " is beyond the " +
               std::to_string(kMaxLf2Field) + " an LF2 picture can be at";
    }
    if (lf2PixelBlockBytes(width, height) > kMaxLf2PixelBlockBytes) {
        return sizeText(width, height) +
               " is larger than an LF2 picture can be (pixel block over 4 GiB)";
    }
    return std::nullopt;
}

std::optional<std::string> memberNameProblem(const std::string& name) {
    std::string detail;
    // Passing size + 1 includes the terminating zero, so the pak checks see a zero-terminated
    // buffer.
    if (!pak::isSafeMemberName(name.c_str(), name.size() + 1)) {
        detail = unsafeNameDetail(name);
    } else if (pak::isReservedDeviceName(name.c_str(), name.size() + 1)) {
        detail = "is a reserved device name on Windows";
    } else {
        return std::nullopt;
    }
    return "member name \"" + name + "\" " + detail + ": the archive plug-in would not extract it";
}

std::optional<std::string> memberSizeProblem(uint64_t size) {
    // A size exactly equal to kMaxMemberBytes is accepted.
    if (size <= limits::kMaxMemberBytes) return std::nullopt;
    return "larger than the 64 MiB limit of an archive member";
}

}  // namespace vantor::authoring
