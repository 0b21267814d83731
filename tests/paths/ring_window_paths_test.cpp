// The fast ring-window decoder against the plain one it must match: the same
// status and the same produced bytes, also for streams that end early, and no
// store outside the bytes it was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "authoring/ring_window_encoder.h"
#include "frame/ring_window.h"
#include "frame/ring_window_linear.h"
#include "lfg/lfg_decoder.h"
#include "tests/paths/stream_variants.h"
#include "tests/support/plain_ring_window.h"

namespace vantor {
namespace {

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xC5;

// The stream is copied to a buffer of its exact size, so that reading past
// its end is caught by the address sanitizer.
void expectSamePaths(const std::vector<uint8_t>& stream, size_t count, StreamHooks hooks) {
    const test::Produced plain = test::decodePlainRingWindow(stream, count, hooks);
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[stream.size() + 1]);
    std::copy(stream.begin(), stream.end(), exact.get());
    std::vector<uint8_t> buffer(count + 2 * kGuard, kGuardByte);
    const Status fast =
        decodeRingWindowLinear(exact.get(), stream.size(), hooks, buffer.data() + kGuard, count);

    ASSERT_EQ(fast, plain.status);
    const auto first = buffer.begin() + kGuard;
    ASSERT_EQ(std::vector<uint8_t>(first, first + static_cast<ptrdiff_t>(plain.bytes.size())),
              plain.bytes);
    for (size_t k = 0; k < kGuard; ++k) {
        ASSERT_EQ(buffer[k], kGuardByte) << "store before the output";
        ASSERT_EQ(buffer[kGuard + count + k], kGuardByte) << "store past the output";
    }
}

uint8_t (&plusSeven())[256] {
    static uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i * 7 + 3);
    return map;
}

TEST(RingWindowPaths, AgreeOnAimedStreamsAndTheirDamagedCopies) {
    std::mt19937 random(11);
    const StreamHooks hookSets[] = {{0, nullptr}, {0xFF, nullptr}, {0, plusSeven()}};
    for (const StreamHooks& hooks : hookSets) {
        for (size_t produced : {1u, 40u, 300u, 5000u, 20000u}) {
            SCOPED_TRACE(testing::Message() << "xor " << int(hooks.inputXor) << ", map "
                                            << (hooks.literalMap != nullptr) << ", " << produced);
            const auto stream = test::aimedTokenStream(random, produced, hooks.inputXor);
            for (const auto& variant : test::damagedVariants(random, stream)) {
                // Pictures smaller than, as large as and larger than the stream.
                for (size_t count : {produced / 2 + 1, produced, produced + 17}) {
                    expectSamePaths(variant, count, hooks);
                }
            }
        }
    }
}

// Literal maps of every kind the fast path tells apart: none, bits moved
// within the byte at most three places (LFG's) or farther (the reversal),
// and maps that are no such permutation, one of them only in a byte of
// several bits. Each is tried with an input transform too, which flips bits.
struct NamedMap {
    const char* name;
    const uint8_t* map;
};

const NamedMap* literalMaps() {
    static uint8_t reversedAndFlipped[256], lfgWithOneChange[256];
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit) r |= (b >> bit & 1) << (7 - bit);
        reversedAndFlipped[b] = static_cast<uint8_t>(r ^ 0x96);
        lfgWithOneChange[b] = lfg::kLiteralBitMap.bytes[b];
    }
    lfgWithOneChange[0xB7] ^= 0x10;
    static const NamedMap maps[] = {{"none", nullptr},
                                    {"lfg", lfg::kLiteralBitMap.bytes},
                                    {"reversed and flipped", reversedAndFlipped},
                                    {"plus seven", plusSeven()},
                                    {"lfg with one byte changed", lfgWithOneChange},
                                    {nullptr, nullptr}};
    return maps;
}

TEST(RingWindowPaths, AgreeOnStreamsOfLiteralRuns) {
    struct Pattern {
        const char* name;
        size_t produced;  // the fast path checks every token in the first 4096 bytes
        std::function<bool(size_t)> isLiteral;
    };
    const Pattern patterns[] = {
        {"all literals", 9000, [](size_t) { return true; }},
        // Group g's flag byte is g % 256: runs of every length at every place
        // within a group, and runs that go on into the next group. All 256
        // come after the first 4096 bytes.
        {"every flag byte", 20000, [](size_t t) { return (t / 8 % 256) >> (7 - t % 8) & 1; }},
        {"runs of 13 and one reference", 9000, [](size_t t) { return t % 14 != 13; }},
        {"runs of 40 and one reference", 9000, [](size_t t) { return t % 41 != 40; }},
        // Runs of 1, 2, ..., 17 literals, each ended by a reference.
        {"runs of every length", 9000,
         [](size_t t) {
             t %= 17 * 18 / 2 + 17;
             for (size_t run = 1;; t -= run + 1, ++run) {
                 if (t <= run) return t < run;
             }
         }},
    };
    std::mt19937 random(23);
    for (const NamedMap* map = literalMaps(); map->name != nullptr; ++map) {
        for (uint8_t inputXor : {0x00, 0xFF, 0x5A}) {
            for (const Pattern& pattern : patterns) {
                SCOPED_TRACE(testing::Message() << "map " << map->name << ", xor " << int(inputXor)
                                                << ", " << pattern.name);
                const size_t produced = pattern.produced;
                const auto stream =
                    test::tokenStreamWith(pattern.isLiteral, random, produced, inputXor);
                for (const auto& variant : test::damagedVariants(random, stream)) {
                    for (size_t count : {produced / 2 + 1, produced, produced + 17}) {
                        expectSamePaths(variant, count, {inputXor, map->map});
                    }
                }
            }
        }
    }
}

TEST(RingWindowPaths, AgreeOnEveryPictureSizeOfOneStream) {
    // Every completion point: within literals, within references of each
    // kind, and at group boundaries.
    std::mt19937 random(5);
    const auto stream = test::aimedTokenStream(random, 700, 0);
    for (size_t count = 1; count <= 720; ++count) {
        SCOPED_TRACE(count);
        expectSamePaths(stream, count, {0, nullptr});
    }
}

TEST(RingWindowPaths, AgreeOnRandomBytesAndEncoderStreams) {
    std::mt19937 random(3);
    for (int k = 0; k < 40; ++k) {
        std::vector<uint8_t> bytes(1 + random() % 3000);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        expectSamePaths(bytes, 1 + random() % 20000, {static_cast<uint8_t>(random()), nullptr});
    }
    // Runs and far repeats across the window's wrap, as a picture has them.
    std::vector<uint8_t> data(30000);
    for (size_t i = 0; i < data.size(); ++i) {
        const unsigned kind = random() % 5;
        data[i] = kind == 0                            ? static_cast<uint8_t>(random())
                  : i >= kRingWindowBytes && kind == 1 ? data[i - kRingWindowBytes + random() % 3]
                  : i > 0                              ? data[i - 1]
                                                       : 0;
    }
    const auto stream = authoring::encodeRingWindow(data, {nullptr, 0xFF});
    expectSamePaths(stream, data.size(), {0xFF, nullptr});
}

}  // namespace
}  // namespace vantor
