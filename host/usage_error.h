// Command-line mistakes in the host's own words: one "vantor: ..." line that
// names the unknown command, option or bad value, and a hint line pointing at
// the help of the command that was being read. They exit with status 2, apart
// from a failed job's 1.
#pragma once

#include <CLI/CLI.hpp>

namespace vantor::host {

inline constexpr int kUsageErrorStatus = 2;

// Prints the message and hint for `error`, raised while `app` read `args`
// (the arguments after the program name); answers the exit status.
int reportUsageError(const CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& args);

// A whole number from `low` to `high`, refused in those plain numbers.
CLI::Validator wholeNumberIn(unsigned low, unsigned high);

// A whole number from 1 up.
CLI::Validator positiveWholeNumber();

// Exactly `count` hex digits, of either case.
CLI::Validator hexDigits(size_t count);

// One of `words`, in either case; the value becomes the word as listed.
CLI::Validator oneOf(std::vector<std::string> words);

}  // namespace vantor::host
