#include "frame/ring_window_linear.h"

#include "frame/debug_check.h"
#include "frame/literal_bit_permutation.h"

namespace vantor {

namespace {

// A group's flag byte and eight references.
constexpr size_t kLongestGroupInput = 1 + 2 * kTokensPerGroup;
// The output room a whole group needs: eight references of the longest kind.
constexpr size_t kGroupOutputRoom = kTokensPerGroup * size_t{kLongestReference};
// copyReference stores whole words: up to this many bytes from the output
// position, whatever the reference's length. Its widest store is the 16-byte
// word from 2 bytes on; every other store ends within 16 bytes or with the
// reference.
constexpr size_t kCopyReach = 2 + 16;

// What a group decoded without checks rests on. The two 16-byte words of a
// copy cover the longest reference. A group's last token starts at most seven
// longest references in, so its copy's whole reach stays within the group's
// room. A group of eight literals is one word.
static_assert(kCopyReach >= kLongestReference);
static_assert((kTokensPerGroup - 1) * size_t{kLongestReference} + kCopyReach <= kGroupOutputRoom);
static_assert(kTokensPerGroup == sizeof(uint64_t));

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

void store64(uint8_t* p, uint64_t v) { __builtin_memcpy(p, &v, sizeof v); }

void copy16(uint8_t* dst, const uint8_t* src) {
    uint8_t bytes[16];
    __builtin_memcpy(bytes, src, sizeof bytes);
    __builtin_memcpy(dst, bytes, sizeof bytes);
}

// A period of 1, 2 or 4 bytes repeats exactly within a word. The last word
// is stored to end exactly with the reference, turned to the period's phase
// there: the next reference, which reads the bytes just written, then finds
// them in one store, which the processor can hand on without a stall.
void fillPattern(uint8_t* out, size_t n, uint64_t pattern, size_t period) {
    store64(out, pattern);
    store64(out + 8, pattern);
    if (n > 8) {
        const unsigned phase = static_cast<unsigned>((n - 8) % period) * 8;
        store64(out + n - 8, phase == 0 ? pattern : pattern >> phase | pattern << (64 - phase));
    }
}

// The n bytes (3 to 18) of a reference `distance` bytes behind `out`, as the
// ring copies them one at a time: a source that overlaps the destination
// repeats the last `distance` bytes. Needs `distance` bytes written before
// `out` and kCopyReach bytes of room from `out`. Each word is read after the
// words it overlaps were stored. From a distance of 16 on, two overlapping
// 16-byte copies cover the longest reference whatever n is: a branch on the
// length, taken one time in four or five, cost more than the copy. Below
// that, the last word ends with the reference, as in fillPattern.
// Inlined into both callers: a call per reference costs more than the copy.
// Laid out for distances of 16 and more, the most common kind but in flat
// areas.
__attribute__((always_inline)) inline void copyReference(uint8_t* out, size_t distance, size_t n) {
    const uint8_t* src = out - distance;
    if (__builtin_expect(distance >= 16, 1)) {
        copy16(out, src);
        copy16(out + 2, src + 2);
    } else if (distance >= 8) {
        store64(out, load64(src));
        store64(out + 8, load64(src + 8));
        if (n > 8) store64(out + n - 8, load64(src + n - 8));
    } else if (distance == 1) {
        fillPattern(out, n, src[0] * 0x0101010101010101ull, 1);
    } else if (distance == 2) {
        uint16_t pair;
        __builtin_memcpy(&pair, src, sizeof pair);
        fillPattern(out, n, pair * 0x0001000100010001ull, 2);
    } else if (distance == 4) {
        uint32_t quad;
        __builtin_memcpy(&quad, src, sizeof quad);
        fillPattern(out, n, quad * 0x0000000100000001ull, 4);
    } else {
        for (size_t k = 0; k < n; ++k) out[k] = src[k];
    }
}

// The 256 literals a stream byte can stand for: the input transform and the
// literal map in one table.
struct LiteralTable {
    explicit LiteralTable(const StreamHooks& hooks) {
        for (unsigned b = 0; b < 256; ++b) {
            const auto literal = static_cast<uint8_t>(b ^ hooks.inputXor);
            bytes[b] = hooks.literalMap != nullptr ? hooks.literalMap[literal] : literal;
        }
    }
    uint8_t bytes[256];
};

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// How a group of eight literals reaches the output: each kind maps the eight
// stream bytes from `in` as one word. Kinds with kMapsWords do it with `map`,
// which works as well on two groups' words in one SSE2 register.

// Literals that are their stream bytes with some bits flipped (LF2's
// complement, or no transform at all).
struct FlippedLiterals {
    static constexpr bool kMapsWords = true;
    uint64_t word(const uint8_t* in) const { return map(load64(in)); }
    template <class Word>
    Word map(Word x) const {
        return x ^ flip;
    }
    uint64_t flip;
};

// Whether no bit moves farther than `farthest` places.
bool movesAtMost(const LiteralBitPermutation& permutation, unsigned farthest) {
    for (unsigned o = 0; o < 8; ++o) {
        const unsigned source = permutation.sourceBit[o];
        if ((o > source ? o - source : source - o) > farthest) return false;
    }
    return true;
}

// Literals whose bits are moved around within the byte, some then flipped
// (LFG's interleaved pixels). Bits moved the same distance are one group:
// the whole word shifted by that distance, masked to those bits in every
// byte. A bit shifted into a neighbouring byte is masked away, as no group
// moves a bit out of its byte. The groups are unrolled up to kFarthest
// places either way, so that every shift is by a constant (a shift by a
// count held in a register costs several times as much); a distance no bit
// moves has an empty mask.
template <unsigned kFarthest>
struct PermutedLiterals {
    static constexpr bool kMapsWords = true;
    explicit PermutedLiterals(const LiteralBitPermutation& permutation)
        : flip(permutation.flip * kEveryByte) {
        for (unsigned o = 0; o < 8; ++o) {
            const unsigned source = permutation.sourceBit[o];
            const uint64_t bit = (uint64_t{1} << o) * kEveryByte;
            if (o == source) {
                kept |= bit;
            } else if (o > source) {
                up[o - source - 1] |= bit;
            } else {
                down[source - o - 1] |= bit;
            }
        }
    }

    uint64_t word(const uint8_t* in) const { return map(load64(in)); }

    template <class Word>
    Word map(Word x) const {
        return ((x & kept) | moved<1>(x)) ^ flip;
    }

    template <unsigned kDistance, class Word>
    Word moved(Word x) const {
        const Word here =
            ((x << kDistance) & up[kDistance - 1]) | ((x >> kDistance) & down[kDistance - 1]);
        if constexpr (kDistance == kFarthest) {
            return here;
        } else {
            return here | moved<kDistance + 1>(x);
        }
    }

    uint64_t flip;
    uint64_t kept = 0;
    uint64_t up[kFarthest] = {};    // bits moved d places up, by d - 1
    uint64_t down[kFarthest] = {};  // and down
};

// Any other map: byte by byte through the table.
struct TabledLiterals {
    static constexpr bool kMapsWords = false;
    uint64_t word(const uint8_t* in) const {
        uint64_t y = 0;
        for (unsigned k = 0; k < 8; ++k) y |= uint64_t{table->bytes[in[k]]} << 8 * k;
        return y;
    }
    const LiteralTable* table;
};

// Two groups of eight literals, from `first` and `second`, stored as sixteen
// bytes at `out`.
template <class Literals>
void mapLiteralPair(const Literals& words, const uint8_t* first, const uint8_t* second,
                    uint8_t* out) {
#if defined(__SSE2__)
    if constexpr (Literals::kMapsWords) {
        using Pair = uint64_t __attribute__((vector_size(16)));
        const Pair pair = words.map(Pair{load64(first), load64(second)});
        __builtin_memcpy(out, &pair, sizeof pair);
        return;
    }
#endif
    store64(out, words.word(first));
    store64(out + 8, words.word(second));
}

template <class Literals>
class LinearDecoder {
public:
    LinearDecoder(const uint8_t* stream, size_t size, uint8_t inputXor, const LiteralTable& table,
                  const Literals& words, uint8_t* out, size_t count)
        : in_(stream),
          end_(stream + size),
          first_(out),
          out_(out),
          outEnd_(out + count),
          inputXor_(inputXor),
          referenceXor_(inputXor * 0x0101u),
          windowBias_(kRingWindowStart - 1 - reinterpret_cast<uintptr_t>(out)),
          table_(table),
          words_(words) {}

    Status run() {
        while (out_ != outEnd_) {
            if (groupNeedsNoChecks()) {
                decodeGroupUnchecked();
                continue;
            }
            if (in_ == end_) return Status::truncatedStream;
            const unsigned flags = *in_++ ^ inputXor_;
            // Literals reach back to nothing: eight of them need only their
            // input and output, also in the first 4096 bytes.
            if (flags == 0xFF && static_cast<size_t>(end_ - in_) >= kTokensPerGroup &&
                static_cast<size_t>(outEnd_ - out_) >= kTokensPerGroup) {
                literalGroups();
                continue;
            }
            for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
                if (flags & mask) {
                    if (in_ == end_) return Status::truncatedStream;
                    *out_++ = table_.bytes[*in_++];
                } else {
                    if (end_ - in_ < 2) return Status::truncatedStream;
                    referenceChecked(readReference());
                }
                if (out_ == outEnd_) return Status::ok;
            }
        }
        return Status::ok;
    }

private:
    // The whole group's input is there, its output cannot complete the
    // picture nor store past the end, and every distance stays within the
    // bytes already produced.
    bool groupNeedsNoChecks() const {
        return static_cast<size_t>(end_ - in_) >= kLongestGroupInput &&
               static_cast<size_t>(outEnd_ - out_) >= kGroupOutputRoom &&
               static_cast<size_t>(out_ - first_) >= kRingWindowBytes;
    }

    // Unrolled, so that each token's flag is a test of a constant bit: a
    // counted loop over the flags, or runs of literals taken as words, cost
    // more in instructions than they saved.
    void decodeGroupUnchecked() {
        VANTOR_DEBUG_CHECK(groupNeedsNoChecks());
        const unsigned flags = *in_++ ^ inputXor_;
        // Eight literals in a row: pictures that hardly compress.
        if (flags == 0xFF) {
            literalGroups();
            return;
        }
#pragma GCC unroll 8
        for (unsigned k = 0; k < kTokensPerGroup; ++k) {
            if (flags & (0x80u >> k)) {
                *out_++ = table_.bytes[*in_++];
                continue;
            }
            const unsigned v = readReference();
            const size_t n = lengthOf(v);
            copyReference(out_, distanceOf(v), n);
            out_ += n;
        }
    }

    // This group of eight literals, and the groups after it that are eight
    // literals too for as long as their input and output are there: such a
    // group needs only its nine bytes in and eight out, and the bytes it
    // stores are exactly its own. Its flag byte has been read; its eight
    // bytes in and out are there. Two such groups in a row are mapped as one
    // pair (mapLiteralPair).
    void literalGroups() {
        const size_t groupInput = 1 + kTokensPerGroup;
        const size_t inputAfter = static_cast<size_t>(end_ - in_) - kTokensPerGroup;
        const size_t outputAfter = static_cast<size_t>(outEnd_ - out_) - kTokensPerGroup;
        size_t groups = 1 + (inputAfter / groupInput < outputAfter / kTokensPerGroup
                                 ? inputAfter / groupInput
                                 : outputAfter / kTokensPerGroup);
        // Locals: a store through the output could otherwise alias the members.
        const uint8_t* in = in_;
        uint8_t* out = out_;
        const Literals words = words_;
        const uint8_t inputXor = inputXor_;
        for (;;) {
            if (groups >= 2 && (in[kTokensPerGroup] ^ inputXor) == 0xFF) {
                mapLiteralPair(words, in, in + groupInput, out);
                in += groupInput + kTokensPerGroup;
                out += 2 * kTokensPerGroup;
                groups -= 2;
            } else {
                store64(out, words.word(in));
                in += kTokensPerGroup;
                out += kTokensPerGroup;
                groups -= 1;
            }
            if (groups == 0 || (*in ^ inputXor) != 0xFF) break;
            ++in;
        }
        in_ = in;
        out_ = out;
    }

    // Near the start, where a reference may reach the ring's initial zeros,
    // and near the end, where the picture may complete within it.
    void referenceChecked(unsigned v) {
        const size_t produced = static_cast<size_t>(out_ - first_);
        const size_t distance = distanceOf(v);
        const size_t room = static_cast<size_t>(outEnd_ - out_);
        const size_t n = lengthOf(v) < room ? lengthOf(v) : room;
        if (distance <= produced && room >= kCopyReach) {
            copyReference(out_, distance, n);
            out_ += n;
            return;
        }
        for (size_t k = 0; k < n; ++k, ++out_) {
            *out_ = static_cast<size_t>(out_ - first_) >= distance ? *(out_ - distance) : 0;
        }
    }

    unsigned readReference() {
        const unsigned v = (in_[0] | in_[1] << 8) ^ referenceXor_;
        in_ += 2;
        return v;
    }

    static size_t lengthOf(unsigned v) { return (v & 0x0F) + kShortestReference; }

    // The ring's write position follows the output count; position v >> 4
    // lies 1 to 4096 bytes behind it (4096 when it equals the write position:
    // the byte about to be overwritten). windowBias_ turns the output address
    // into the write position less one, modulo the ring.
    size_t distanceOf(unsigned v) const {
        return ((reinterpret_cast<uintptr_t>(out_) + windowBias_ - (v >> 4)) & kRingWindowMask) + 1;
    }

    const uint8_t* in_;
    const uint8_t* const end_;
    uint8_t* const first_;
    uint8_t* out_;
    uint8_t* const outEnd_;
    const uint8_t inputXor_;
    const unsigned referenceXor_;
    const uintptr_t windowBias_;
    const LiteralTable& table_;
    const Literals words_;
};

template <class Literals>
Status decodeWith(const uint8_t* stream, size_t size, uint8_t inputXor, const LiteralTable& table,
                  const Literals& words, uint8_t* out, size_t count) {
    return LinearDecoder<Literals>(stream, size, inputXor, table, words, out, count).run();
}

}  // namespace

// The map is read once per picture: the kind of literal mapping it allows is
// fixed for the whole stream. Bits moved at most three places (pixels
// interleaved within a byte) take the shorter unrolling.
Status decodeRingWindowLinear(const uint8_t* stream, size_t size, const StreamHooks& hooks,
                              uint8_t* out, size_t count) {
    const LiteralTable table(hooks);
    const LiteralBitPermutation permutation = findLiteralBitPermutation(table.bytes);
    const uint8_t inputXor = hooks.inputXor;
    if (!permutation.found) {
        return decodeWith(stream, size, inputXor, table, TabledLiterals{&table}, out, count);
    }
    if (movesAtMost(permutation, 0)) {
        const FlippedLiterals flipped{permutation.flip * kEveryByte};
        return decodeWith(stream, size, inputXor, table, flipped, out, count);
    }
    if (movesAtMost(permutation, 3)) {
        return decodeWith(stream, size, inputXor, table, PermutedLiterals<3>(permutation), out,
                          count);
    }
    return decodeWith(stream, size, inputXor, table, PermutedLiterals<7>(permutation), out, count);
}

}  // namespace vantor
