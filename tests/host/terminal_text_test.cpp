// Names reach the terminal from archives and folders an attacker may have
// made: vantor must print them so that no byte of theirs steers the terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "host/terminal_text.h"
#include "pak/pak_layout.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

TEST(PrintableText, KeepsWhatShowsAndEscapesWhatSteers) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"TITLE.LFG 12x8", "TITLE.LFG 12x8"},
        {"Donn\xC3\xA9"
         "es/\xE5\x9B\xB3.png",
         "Donn\xC3\xA9"
         "es/\xE5\x9B\xB3.png"},
        {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"a\rb\nc\x7F", "a\\x0Db\\x0Ac\\x7F"},
        {"\x9B"
         "2J",
         "\\x9B2J"},  // a lone byte that some terminals obey as CSI
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},                                         // the same control in UTF-8
        {"abc\xE2\x80\xAEgpj.exe", "abc\\xE2\\x80\\xAEgpj.exe"},  // right-to-left override
        {"\xC0\xAF", "\\xC0\\xAF"},                               // overlong form of '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
        {"cut \xE5\x9B", "cut \\xE5\\x9B"},                       // sequence cut short
        {"\x83\x5E\x83\x43\x83\x67\x83\x8B", "\\x83^\\x83C\\x83g\\x83\\x8B"},  // legacy 2-byte text
    };
    for (const auto& c : cases) EXPECT_EQ(host::printableText(c.text), c.shown) << c.shown;
}

// A plain archive whose later members carry names no writer would take:
// recognition looks only at the first entries' names, so the rest may hold
// any bytes.
std::vector<uint8_t> archiveWithHostileNames(const std::vector<std::string>& hostile) {
    std::vector<authoring::PakMember> members;
    for (uint32_t i = 0; i < pak::kExaminedPlainEntries; ++i) {
        members.push_back({"M" + std::to_string(1000 + i) + ".BIN", {static_cast<uint8_t>(i)}});
    }
    for (size_t i = 0; i < hostile.size(); ++i) {
        members.push_back({"H" + std::to_string(i) + ".BIN", {1, 2, 3}});
    }
    std::vector<uint8_t> pak = authoring::writePlainPak(members);
    for (size_t i = 0; i < hostile.size(); ++i) {
        const size_t entry =
            sizeof(pak::PlainHead) + (pak::kExaminedPlainEntries + i) * sizeof(pak::PlainEntry);
        std::memset(&pak[entry], 0, sizeof(pak::PlainEntry::name));
        std::memcpy(&pak[entry], hostile[i].data(),
                    std::min(hostile[i].size(), sizeof(pak::PlainEntry::name) - 1));
    }
    return pak;
}

// The progress line is drawn only on a terminal: runs vantor on a
// pseudo-terminal and answers all it showed there.
std::string runOnTerminal(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        unsetenv("VANTOR_PLUGIN_DIR");
        std::vector<char*> argv{const_cast<char*>(VANTOR_TEST_PROGRAM)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(VANTOR_TEST_PROGRAM, argv.data());
        _exit(127);
    }
    std::string shown;
    char chunk[4096];
    for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) shown.append(chunk, got);
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    return shown;
}

// What is left once vantor's own progress-line controls are taken out.
std::string withoutProgressControls(std::string shown) {
    for (const std::string own : {"\r\033[K", "\r\n"}) {
        for (size_t at; (at = shown.find(own)) != std::string::npos;) shown.erase(at, own.size());
    }
    return shown;
}

bool holdsTerminalControls(const std::string& text) {
    return std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\n') || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F);
    });
}

class HostileNames : public test::VantorInFolder {};

TEST_F(HostileNames, NeverReachTheTerminalRaw) {
    // A window title, a screen clear in 8-bit form, and a name the archive
    // plug-in accepts as a file name but that holds a lone high byte.
    write("hostile.pak", archiveWithHostileNames({"\x1B]0;owned\x07", "\x1B[2J.TXT",
                                                  "X\x9B"
                                                  "2J.TXT"}));
    authoring::LfgImage picture;
    picture.width = 8;
    picture.height = 2;
    picture.pixels.assign(16, 1);
    write("title\x1B[8m.lfg", authoring::writeLfg(picture));

    const std::vector<std::vector<std::string>> commands = {
        {"extract", "hostile.pak", "-o", "out"},
        {"extract", "--png", "hostile.pak", "-o", "png"},
        {"list", "hostile.pak"},
        {"info", "title\x1B[8m.lfg"},
        {"convert", "title\x1B[8m.lfg", "-o", "converted"},
        {"extract", "hostile.pak", "M1000.BIN", "\x1B[2J.TXT", "-o", "selected"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front() + " " + args[1]);
        const test::Run piped = run(args);
        EXPECT_FALSE(holdsTerminalControls(piped.out)) << piped.out;
        EXPECT_FALSE(holdsTerminalControls(piped.err)) << piped.err;
        // Into folders of its own, so that the terminal run meets no
        // outputs of the first.
        std::vector<std::string> onTerminal = args;
        for (size_t i = 1; i < onTerminal.size(); ++i) {
            if (onTerminal[i - 1] == "-o") onTerminal[i] += "-terminal";
        }
        const std::string shown = runOnTerminal(onTerminal, dir.path());
        EXPECT_FALSE(holdsTerminalControls(withoutProgressControls(shown))) << shown;
    }
    // The names are still told, in escaped form.
    const test::Run extracted = run({"extract", "hostile.pak", "-o", "again"});
    EXPECT_NE(extracted.err.find("\\x1B]0;owned\\x07"), std::string::npos) << extracted.err;
    EXPECT_NE(extracted.out.find("X\\x9B2J.TXT"), std::string::npos) << extracted.out;
    EXPECT_TRUE(
        exists("again/X\x9B"
               "2J.TXT"));
}

}  // namespace
}  // namespace vantor
