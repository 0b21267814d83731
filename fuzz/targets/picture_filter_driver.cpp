/*
 * Drives one picture plugin through a host's calls on one fuzz input and checks every answer
 * against what the format's description and a reference decode predict. fuzzPictureFilter reads
 * the announced geometry from a zero-padded copy of the head and decodes the stream with
 * referenceDecode into the bytes the picture should hold. It then gives every input from memory
 * and about one in four also as a file, and requires both ways to agree. decodeAndCheck,
 * checkSummary and checkPicture judge the calls, and the plugin's count of live blocks must end
 * where it began.
 */
#include "fuzz/targets/picture_filter_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "fuzz/harness/invariant.h"
#include "fuzz/harness/loaded_plugin.h"
#include "fuzz/harness/scratch_folder.h"

namespace vantor::fuzz {

namespace {

// The plugin member is declared first so that it is constructed before the member initialisers
// below call plugin.get on it; reordering the fields would resolve exports from an unloaded
// plugin.
struct PictureExports {
    explicit PictureExports(const char* name) : plugin(name) {}
    LoadedPlugin plugin;
    IsSupportedFn isSupported = plugin.get<IsSupportedFn>("IsSupported");
    GetPictureInfoFn getPictureInfo = plugin.get<GetPictureInfoFn>("GetPictureInfo");
    GetPictureFn getPicture = plugin.get<GetPictureFn>("GetPicture");
    GetPreviewFn getPreview = plugin.get<GetPreviewFn>("GetPreview");
};

// What one way of giving the input (memory or file) got back.
struct Answers {
    int recognised;
    int summarised;
    PictureInfoRecord record;
    int decoded;
};

// The top byte is widened before shifting by 24, since p[3] would otherwise be shifted as an int
// into its sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// One input in four is also given as a file, chosen by its content so that a
// replay takes the same paths.
bool alsoAsFile(const uint8_t* data, size_t size) {
    // A hash of the bytes alone, so the same input always takes the same branch. Bits 7 and 8 pick
    // the branch: the empty input keeps the starting value, whose bits 7 and 8 are both set,
    // giving 3, so it is given from memory only.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return (hash >> 7) % 4 == 0;
}

// The info block is read as a little-endian header: 40 in the first four bytes, width at byte 4,
// height at 8 and bit count at 14. Each reference byte i must land, through format.pixelOffset,
// inside the pixel block and equal what the plugin wrote there.
void checkPicture(const PictureExports& exports, const PictureFormat& format,
                  const AnnouncedPicture& announced, const std::vector<uint8_t>& produced,
                  const uint8_t* data, size_t size, HLOCAL info, HLOCAL pixels) {
    const LoadedPlugin& plugin = exports.plugin;
    FUZZ_REQUIRE(plugin.size(info) == format.infoBlockBytes);
    FUZZ_REQUIRE(plugin.size(pixels) == announced.pixelBlockBytes);

    const auto* header = static_cast<const uint8_t*>(plugin.lock(info));
    FUZZ_REQUIRE(header != nullptr);
    FUZZ_REQUIRE(le32(header) == 40);
    FUZZ_REQUIRE(static_cast<int32_t>(le32(header + 4)) == announced.width);
    FUZZ_REQUIRE(static_cast<int32_t>(le32(header + 8)) == announced.height);
    FUZZ_REQUIRE((header[14] | header[15] << 8) == format.bitCount);
    FUZZ_REQUIRE(format.paletteMatches(header, data, size));
    plugin.unlock(info);

    const auto* bytes = static_cast<const uint8_t*>(plugin.lock(pixels));
    FUZZ_REQUIRE(bytes != nullptr);
    for (size_t i = 0; i < produced.size(); ++i) {
        const size_t at = format.pixelOffset(announced, i);
        FUZZ_REQUIRE(at < announced.pixelBlockBytes);
        FUZZ_REQUIRE(bytes[at] == produced[i]);
    }
    plugin.unlock(pixels);
}

// GetPicture succeeds exactly when the header is sound and the stream
// produces the whole picture; it hands out both blocks or neither.
int decodeAndCheck(const PictureExports& exports, const PictureFormat& format,
                   const AnnouncedPicture& announced, const std::vector<uint8_t>& produced,
                   const uint8_t* data, size_t size, const char* buf, intptr_t len, unsigned flag) {
    // A handle no allocation returns, so a failed call that wrote either out-parameter is caught.
    const auto untouched = reinterpret_cast<HLOCAL>(0x1);
    HLOCAL info = untouched;
    HLOCAL pixels = untouched;
    // A header may claim gigabytes; from memory, a picture the stream cannot
    // possibly fill (a two-byte reference yields at most 18 bytes) is refused
    // before any block is allocated for it.
    const bool cannotFill = flag == VANTOR_INPUT_MEMORY && announced.valid &&
                            size >= announced.streamOffset &&
                            announced.producedBytes > 9 * (size - announced.streamOffset);
    // Making the first allocation fail and then requiring that no failure happened proves the
    // refusal came before any allocation. For example, a 10-byte stream yields at most 90 bytes,
    // so a header announcing 91 must be refused that way. Passing -1 restores normal allocation
    // for the calls after this one.
    if (cannotFill) exports.plugin.failAllocationAfter(0);
    const int result = exports.getPicture(buf, len, flag, &info, &pixels, nullptr, 0);
    if (cannotFill) {
        FUZZ_REQUIRE(!exports.plugin.allocationFailureHappened());
        exports.plugin.failAllocationAfter(-1);
    }
    // Success is predicted only when the reference decode filled the whole announced picture; a
    // stream that ends early must fail.
    const bool complete = announced.valid && size >= announced.streamOffset &&
                          produced.size() == announced.producedBytes;
    FUZZ_REQUIRE(result == (complete ? VANTOR_OK : VANTOR_FAILED));
    if (result != VANTOR_OK) {
        FUZZ_REQUIRE(info == untouched && pixels == untouched);
        return result;
    }
    checkPicture(exports, format, announced, produced, data, size, info, pixels);
    exports.plugin.release(info);
    exports.plugin.release(pixels);
    return result;
}

void checkSummary(const PictureFormat& format, const AnnouncedPicture& announced, size_t size,
                  int result, const PictureInfoRecord& record) {
    // The length test is needed even though announce saw a valid header: a short input can look
    // valid only because of the zero padding, and it must still be refused.
    const bool describable = size >= format.summaryBytes && announced.valid;
    FUZZ_REQUIRE(result == (describable ? VANTOR_OK : VANTOR_FAILED));
    if (result != VANTOR_OK) return;
    FUZZ_REQUIRE(record.left == announced.left && record.top == announced.top);
    FUZZ_REQUIRE(record.width == announced.width && record.height == announced.height);
    FUZZ_REQUIRE(record.colorDepth == format.bitCount);
    FUZZ_REQUIRE(record.textInfo == 0);
}

// An input kind other than file or memory is refused by every call before it
// reads buf, which here is the input's bytes, a path to nothing.
void checkUndefinedKindRefused(const PictureExports& exports, const uint8_t* data, size_t size) {
    // The kind varies with the input's length over 2 to 7, e.g. size 10 gives kind 6.
    const unsigned kind = 2 + size % 6;
    const auto* buf = reinterpret_cast<const char*>(data);
    const auto len = static_cast<intptr_t>(size);
    PictureInfoRecord record{};
    // Seeding textInfo with a non-zero pattern catches a refused call that clears or writes the
    // record, as does width staying at 0.
    record.textInfo = 0x5A5A5A5A;
    FUZZ_REQUIRE(exports.getPictureInfo(buf, len, kind, &record) == VANTOR_FAILED);
    FUZZ_REQUIRE(record.textInfo == 0x5A5A5A5A && record.width == 0);
    const auto untouched = reinterpret_cast<HLOCAL>(0x1);
    HLOCAL info = untouched, pixels = untouched;
    FUZZ_REQUIRE(exports.getPicture(buf, len, kind, &info, &pixels, nullptr, 0) == VANTOR_FAILED);
    FUZZ_REQUIRE(exports.getPreview(buf, len, kind, &info, &pixels, nullptr, 0) == VANTOR_FAILED);
    FUZZ_REQUIRE(info == untouched && pixels == untouched);
}

Answers fromMemory(const PictureExports& exports, const PictureFormat& format,
                   const AnnouncedPicture& announced, const std::vector<uint8_t>& produced,
                   const uint8_t* data, size_t size) {
    Answers answers{};
    std::vector<uint8_t> head(VANTOR_HEAD_BYTES, 0);
    std::copy_n(data, std::min(size, head.size()), head.begin());
    answers.recognised = exports.isSupported("picture", reinterpret_cast<uintptr_t>(head.data()));

    const auto* buf = reinterpret_cast<const char*>(data);
    const auto len = static_cast<intptr_t>(size);
    answers.summarised = exports.getPictureInfo(buf, len, VANTOR_INPUT_MEMORY, &answers.record);
    checkSummary(format, announced, size, answers.summarised, answers.record);
    answers.decoded = decodeAndCheck(exports, format, announced, produced, data, size, buf, len,
                                     VANTOR_INPUT_MEMORY);

    // A preview is never offered from memory, and its out-parameters must stay null.
    HLOCAL info = nullptr, pixels = nullptr;
    FUZZ_REQUIRE(exports.getPreview(buf, len, VANTOR_INPUT_MEMORY, &info, &pixels, nullptr, 0) ==
                 VANTOR_FAILED);
    FUZZ_REQUIRE(info == nullptr && pixels == nullptr);
    checkUndefinedKindRefused(exports, data, size);
    return answers;
}

Answers fromFile(const PictureExports& exports, const PictureFormat& format,
                 const AnnouncedPicture& announced, const std::vector<uint8_t>& produced,
                 const uint8_t* data, size_t size) {
    // One folder serves all runs; each run overwrites the same file, so nothing from an earlier
    // input remains.
    static const ScratchFolder scratch;
    const std::string path = scratch.write("picture", data, size);
    Answers answers{};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FUZZ_REQUIRE(fd >= 0);
    answers.recognised = exports.isSupported(path.c_str(), static_cast<uintptr_t>(fd));
    close(fd);
    answers.summarised =
        exports.getPictureInfo(path.c_str(), 0, VANTOR_INPUT_FILE, &answers.record);
    checkSummary(format, announced, size, answers.summarised, answers.record);
    answers.decoded = decodeAndCheck(exports, format, announced, produced, data, size, path.c_str(),
                                     0, VANTOR_INPUT_FILE);
    return answers;
}

}  // namespace

void fuzzPictureFilter(const PictureFormat& format, const uint8_t* data, size_t size) {
    static const PictureExports exports(format.plugin);
    const long liveBefore = exports.plugin.liveBlocks();

    // Zero padding lets announce read a full head even from an input shorter than the summary.
    std::vector<uint8_t> header(format.summaryBytes, 0);
    std::copy_n(data, std::min(size, header.size()), header.begin());
    const AnnouncedPicture announced = format.announce(header.data());
    std::vector<uint8_t> produced;
    // Without a valid header whose stream starts inside the input, the expected output stays
    // empty, which decodeAndCheck then counts as incomplete.
    if (announced.valid && size >= announced.streamOffset) {
        produced = referenceDecode(data + announced.streamOffset, size - announced.streamOffset,
                                   format.hooks, announced.producedBytes);
    }

    const Answers memory = fromMemory(exports, format, announced, produced, data, size);
    const bool magic = size >= format.magic.size() &&
                       std::memcmp(data, format.magic.data(), format.magic.size()) == 0;
    // Recognition must depend only on the exact magic prefix, regardless of what follows it.
    FUZZ_REQUIRE(memory.recognised == (magic ? VANTOR_SUPPORTED : VANTOR_NOT_SUPPORTED));

    if (alsoAsFile(data, size)) {
        const Answers file = fromFile(exports, format, announced, produced, data, size);
        // Memory and file must give the same codes and the same summary record byte for byte, so
        // neither way of input may lose or add information.
        FUZZ_REQUIRE(file.recognised == memory.recognised);
        FUZZ_REQUIRE(file.summarised == memory.summarised);
        FUZZ_REQUIRE(std::memcmp(&file.record, &memory.record, sizeof file.record) == 0);
        FUZZ_REQUIRE(file.decoded == memory.decoded);
    }
    // Every block the calls obtained was released or handed out and freed.
    FUZZ_REQUIRE(exports.plugin.liveBlocks() == liveBefore);
}

}  // namespace vantor::fuzz
