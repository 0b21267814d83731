/*
 * Turns produced bytes into ring-window tokens and tokens into the stored stream. parseTokens
 * picks the optimal parse or the lazy one here, which asks a MatchFinder for the longest match at
 * each position. serializeTokens writes one flag byte ahead of each group of kTokensPerGroup
 * tokens, a literal as one byte and a reference as two, then masks the stream.
 */
#include "authoring/ring_window_encoder.h"

#include <stdexcept>

#include "authoring/match_finder.h"

namespace vantor::authoring {

namespace {

// The lazy parse looks at this many earlier positions per byte at most.
constexpr unsigned kLazyCandidates = 256;

std::vector<Token> parseLazy(std::span<const uint8_t> produced) {
    MatchFinder finder(produced, kLazyCandidates);
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < produced.size()) {
        const auto match = finder.longest(i);
        finder.insertOutput(i);
        // A literal now pays off when the next byte starts a longer match.
        if (match.length < kShortestReference ||
            (i + 1 < produced.size() && finder.longest(i + 1).length > match.length)) {
            tokens.push_back(Token{true, produced[i], 0, 0});
            ++i;
            continue;
        }
        tokens.push_back(Token{false, 0, MatchFinder::windowPosition(match.source),
                               static_cast<uint8_t>(match.length)});
        // Positions the match covers are entered too, so later matches can start from them.
        for (size_t k = 1; k < match.length; ++k) finder.insertOutput(i + k);
        i += match.length;
    }
    return tokens;
}

}  // namespace

std::vector<Token> parseTokens(std::span<const uint8_t> produced, Parse parse) {
    return parse == Parse::optimal ? parseOptimal(produced) : parseLazy(produced);
}

std::vector<uint8_t> serializeTokens(std::span<const Token> tokens, const StreamTransforms& t) {
    std::vector<uint8_t> stream;
    // At most two bytes per token plus one flag byte per group.
    stream.reserve(tokens.size() * 2 + tokens.size() / kTokensPerGroup + 1);
    size_t flagAt = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const unsigned bit = k % kTokensPerGroup;
        if (bit == 0) {
            flagAt = stream.size();
            stream.push_back(0);
        }
        const Token& token = tokens[k];
        if (token.literal) {
            // Flags run from the high bit: a group's third token sets 0x20.
            stream[flagAt] |= static_cast<uint8_t>(0x80 >> bit);
            stream.push_back(t.literalUnmap ? t.literalUnmap[token.byte] : token.byte);
        } else {
            if (token.length < kShortestReference || token.length > kLongestReference ||
                token.position >= kRingWindowBytes) {
                throw std::invalid_argument("reference token out of range");
            }
            // Position 0x123 with length 5 gives 0x1232, stored low byte first as 0x32 0x12.
            const unsigned v = token.position << 4 | (token.length - kShortestReference);
            stream.push_back(static_cast<uint8_t>(v));
            stream.push_back(static_cast<uint8_t>(v >> 8));
        }
    }
    // The mask covers flag bytes as well, after the whole stream is built.
    if (t.streamXor != 0) {
        for (auto& b : stream) b ^= t.streamXor;
    }
    return stream;
}

}  // namespace vantor::authoring
