// Which ring-window decoder fills a pixel block: the fast one
// (frame/ring_window_linear.h), or the plain one (frame/ring_window.h) kept as
// its reference. The format decoders take the choice so that tests and
// fuzzing can run both; each picture filter makes it once, when it is
// compiled.
#pragma once

namespace vantor {

enum class DecoderPath { fast, plain };

// The path of the picture filter being compiled: the plain one only in the
// reference copies of the filters that the benchmarks measure the fast one
// against (built with VANTOR_PLAIN_DECODER). A constant of each translation
// unit, so that the two kinds of copy never mix.
#if defined(VANTOR_PLAIN_DECODER)
constexpr DecoderPath kBuiltDecoderPath = DecoderPath::plain;
#else
constexpr DecoderPath kBuiltDecoderPath = DecoderPath::fast;
#endif

}  // namespace vantor
