/*
 * Turns a CLI11 parse error into one "vantor: ..." line and a "see '... --help'" hint on stderr,
 * and builds the value validators the options use. reportUsageError scans the raw arguments itself
 * with findCommand to learn which command was named and which unknown word came before it, and
 * picks the message from that before falling back on the error's own text. Each validator wraps a
 * lambda that answers an empty string for a good value and the problem text otherwise.
 */
#include "host/usage_error.h"

#include "host/terminal_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace vantor::host {

namespace {

// A lone "-" is not an option, so findCommand treats it as a word.
bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

// The program's own options, before the command: those taking a value skip it.
bool takesValue(const CLI::App& app, const std::string& arg) {
    // "--name=value" carries its value inside itself, so nothing after it is skipped.
    if (arg.find('=') != std::string::npos) return false;
    const CLI::Option* option = app.get_option_no_throw(arg);
    // A flag has a type size of 0 and takes no following argument.
    return option != nullptr && option->get_type_size() > 0;
}

bool isKnownOption(const CLI::App& app, const std::string& arg) {
    // Looks up only the part before '=', so "--level=3" is known whenever "--level" is.
    return app.get_option_no_throw(arg.substr(0, arg.find('='))) != nullptr;
}

// The command named on the line, or null; `stray` gets the first argument
// before it that the program does not know.
const CLI::App* findCommand(const CLI::App& app, const std::vector<std::string>& args,
                            std::string& stray) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isOption(arg)) {
            if (!isKnownOption(app, arg)) {
                if (stray.empty()) stray = arg;
            } else if (takesValue(app, arg)) {
                // Skips the option's value, so a value spelled like a command is not taken for
                // one.
                ++i;
            }
            continue;
        }
        for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
            if (command->check_name(arg)) return command;
        // The first word that is not an option ends the scan: it names a command or becomes the
        // stray, unless an unknown option already took that place.
        if (stray.empty()) stray = arg;
        return nullptr;
    }
    // Only options were given: `stray` holds the first unknown one, or stays empty.
    return nullptr;
}

// CLI11's list of unexpected arguments follows the first colon of its message.
std::string firstExtra(const CLI::ParseError& error) {
    std::string message = error.what();
    const size_t colon = message.find(": ");
    // With no colon the answer is empty, and commandProblem falls back on the whole message.
    if (colon == std::string::npos) return {};
    message = message.substr(colon + 2);
    return message.substr(0, message.find(' '));
}

// Lowers the first letter to read on after "vantor: ", but leaves a leading acronym alone: "Could
// not" becomes "could not", "ID missing" stays.
std::string lowerFirst(std::string text) {
    if (!text.empty() && !(text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]))))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string commandProblem(const CLI::ParseError& error) {
    // Only extra arguments are reworded; any other error keeps CLI11's text.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::string extra = firstExtra(error);
        if (isOption(extra)) return "unknown option " + inQuotes(extra);
        if (!extra.empty()) return "unexpected argument " + inQuotes(extra);
    }
    return lowerFirst(error.what());
}

// A `high` of ~0u means no upper bound.
std::string wholeNumberProblem(const std::string& text, unsigned low, unsigned high) {
    const std::string wanted =
        high == ~0u ? "a whole number from " + std::to_string(low) + " up"
                    : "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    // Empty text would make stoul throw, and nine digits at most keep its result within range;
    // longer numbers are refused like words.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return "wants " + wanted + ", not " + inQuotes(text);
    const unsigned long value = std::stoul(text);
    // An out-of-range number is shown without quotes: wholeNumberIn(1, 16) on "20" gives "wants a
    // whole number from 1 to 16, not 20".
    if (value < low || value > high) return "wants " + wanted + ", not " + text;
    return {};
}

}  // namespace

int reportUsageError(const CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& args) {
    std::string stray;
    const CLI::App* command = findCommand(app, args, stray);
    std::string problem;
    // An unknown option before the command outranks the command's own error.
    if (isOption(stray)) {
        problem = "unknown option " + inQuotes(stray);
        command = nullptr;  // it stands before the command, among the program's own
    } else if (command != nullptr) {
        problem = commandProblem(error);
    } else if (!stray.empty()) {
        problem = "unknown command " + inQuotes(stray);
    } else if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        problem = "no command given";
    } else {
        problem = lowerFirst(error.what());
    }
    // The hint points at a command's help only when the problem lies within that command.
    const std::string help =
        command != nullptr ? "vantor " + command->get_name() + " --help" : "vantor --help";
    std::fprintf(stderr, "vantor: %s\nsee '%s'\n", printableText(problem).c_str(), help.c_str());
    return kUsageErrorStatus;
}

CLI::Validator wholeNumberIn(unsigned low, unsigned high) {
    return CLI::Validator(
        [low, high](std::string& text) { return wholeNumberProblem(text, low, high); }, "");
}

// ~0u as `high` drops the upper bound from the message.
CLI::Validator positiveWholeNumber() { return wholeNumberIn(1, ~0u); }

CLI::Validator oneOf(std::vector<std::string> words) {
    return CLI::Validator(
        [words](std::string& text) -> std::string {
            for (const std::string& word : words) {
                if (CLI::detail::to_lower(text) == word) {
                    // The value is rewritten to the listed spelling, so later code sees one form.
                    text = word;
                    return {};
                }
            }
            std::string listed;
            for (size_t i = 0; i < words.size(); ++i)
                listed += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
            return "wants " + listed + ", not " + inQuotes(text);
        },
        "");
}

CLI::Validator hexDigits(size_t count) {
    return CLI::Validator(
        [count](std::string& text) -> std::string {
            const bool hex =
                std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c) != 0; });
            if (text.size() == count && hex) return {};
            return "wants exactly " + std::to_string(count) + " hex digits, not " + inQuotes(text);
        },
        "");
}

}  // namespace vantor::host
