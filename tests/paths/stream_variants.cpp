/*
 * Builds token streams for the ring-window decoder tests. Each group is a flag byte followed by
 * eight tokens, the first token in the high bit. A set bit marks a one-byte literal; a clear bit
 * marks a two-byte reference whose little-endian word holds the window position shifted left four
 * bits, above the length minus 3. tokenStreamWith counts the bytes produced so far, so each
 * reference can point a chosen distance back from where the next byte lands. aimedTokenStream
 * picks a literal one time in three. damagedVariants adds truncated, altered and extended copies.
 * Every function draws from the caller's generator, so a fixed seed repeats the streams.
 */
#include "tests/paths/stream_variants.h"

#include <iterator>

#include "frame/ring_window_format.h"

namespace vantor::test {

namespace {

size_t aimedDistance(std::mt19937& random) {
    static constexpr size_t kDistances[] = {1,  2,  3,  4,  5,    6,    7,    8,   9,
                                            15, 16, 17, 31, 4094, 4095, 4096, 1000};
    // One draw in four is a uniform distance from 1 to kRingWindowBytes; the rest come from the
    // table.
    if (random() % 4 == 0) return 1 + random() % kRingWindowBytes;
    return kDistances[random() % std::size(kDistances)];
}

}  // namespace

std::vector<uint8_t> tokenStreamWith(const std::function<bool(size_t)>& isLiteral,
                                     std::mt19937& random, size_t produced, uint8_t inputXor) {
    std::vector<uint8_t> stream;
    size_t made = 0;
    // The loop stops only after a whole group, so up to seven more tokens follow once `produced`
    // is reached. With `produced` zero the stream is empty.
    for (size_t token = 0; made < produced;) {
        const size_t flagAt = stream.size();
        stream.push_back(0);
        for (unsigned bit = 0; bit < 8; ++bit, ++token) {
            if (isLiteral(token)) {
                stream[flagAt] |= static_cast<uint8_t>(0x80 >> bit);
                stream.push_back(static_cast<uint8_t>(random()));
                made += 1;
                continue;
            }
            const unsigned length = 3 + random() % 16;
            // `w` is the ring position where the next byte lands. For example, with `made` 10 it
            // is kRingWindowStart + 10 masked, and distance 1 aims at the byte just produced.
            const auto w = static_cast<unsigned>((kRingWindowStart + made) & kRingWindowMask);
            const unsigned position = (w - aimedDistance(random)) & kRingWindowMask;
            // For example, position 0x123 with length 5 gives 0x1232, pushed as 0x32 then 0x12.
            const unsigned v = position << 4 | (length - 3);
            stream.push_back(static_cast<uint8_t>(v));
            stream.push_back(static_cast<uint8_t>(v >> 8));
            made += length;
        }
    }
    // The XOR is applied last, flag bytes included.
    for (auto& b : stream) b ^= inputXor;
    return stream;
}

std::vector<uint8_t> aimedTokenStream(std::mt19937& random, size_t produced, uint8_t inputXor) {
    return tokenStreamWith([&](size_t) { return random() % 3 == 0; }, random, produced, inputXor);
}

std::vector<std::vector<uint8_t>> damagedVariants(std::mt19937& random,
                                                  const std::vector<uint8_t>& stream) {
    std::vector<std::vector<uint8_t>> variants{stream};
    // An empty stream gets no variants, which also keeps the `% stream.size()` below from dividing
    // by zero.
    if (stream.empty()) return variants;
    // The last few bytes, where the end of the input meets the end of the
    // picture, and a spread of earlier cuts.
    for (size_t cut = 1; cut <= 20 && cut <= stream.size(); ++cut) {
        variants.emplace_back(stream.begin(), stream.end() - static_cast<ptrdiff_t>(cut));
    }
    for (int k = 0; k < 6; ++k) {
        // Prefixes of random length from 0 to size − 1.
        variants.emplace_back(stream.begin(), stream.begin() + random() % stream.size());
    }
    for (int k = 0; k < 12; ++k) {
        auto changed = stream;
        // The new byte may equal the old one, so this copy can be unchanged.
        changed[random() % changed.size()] = static_cast<uint8_t>(random());
        variants.push_back(std::move(changed));
    }
    auto longer = stream;
    for (int k = 0; k < 40; ++k) longer.push_back(static_cast<uint8_t>(random()));
    variants.push_back(std::move(longer));
    return variants;
}

}  // namespace vantor::test
