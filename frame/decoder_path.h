// Which ring-window decoder fills a pixel block: the fast one
// (frame/ring_window_linear.h), or the plain one (frame/ring_window.h) kept as
// its reference. The format decoders take the choice so that tests and
// fuzzing can run both; each picture filter makes it once, when it is
// compiled.
#pragma once

namespace vantor {

enum class DecoderPath { fast, plain };

}  // namespace vantor
