/*
 * Tests how the host expands wildcard arguments. hasWildcard decides whether an argument is a
 * pattern. matchingFiles applies a pattern to a given list of folder entries. expandFileArguments,
 * expandToOneFile and expandReplacementFiles apply patterns against a real folder and throw
 * Failure when a pattern cannot be satisfied.
 */
#include "host/wildcard_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/failure.h"
#include "tests/support/temp_dir.h"

namespace vantor::host {
namespace {

// One folder, in the order a listing might give it: mixed case, a folder
// that a pattern would match, names that differ only in case.
const std::vector<FolderEntry> kFolder = {
    {"title.lfg", true},  {"TOWN.LFG", true}, {"Face.lf2", true},
    {"SAVES.LFG", false}, {"town.lfg", true}, {"a.lfg.bak", true},
    {"B.LFG", true},      {"notes", true},    {"_x.LFG", true},
};

// Matching ignores case and requires the whole name to match, so a.lfg.bak is left out. Entries
// flagged false never match. Results are sorted by upper-cased name: '_' sorts after the letters,
// and TOWN.LFG and town.lfg, equal when upper-cased, keep their listing order. The folder part of
// the argument is kept as typed, as in "C:b*" giving C:B.LFG.
TEST(WildcardArguments, MatchFilesIgnoringCaseInUpperCasedNameOrder) {
    const struct {
        const char* argument;
        std::vector<std::string> files;
    } cases[] = {
        {"*.LFG", {"B.LFG", "title.lfg", "TOWN.LFG", "town.lfg", "_x.LFG"}},
        {"*.lf?", {"B.LFG", "Face.lf2", "title.lfg", "TOWN.LFG", "town.lfg", "_x.LFG"}},
        {"t*", {"title.lfg", "TOWN.LFG", "town.lfg"}},
        {"?.LFG", {"B.LFG"}},
        {"C:\\game\\*.LF2", {"C:\\game\\Face.lf2"}},
        {"Z:/data/f*.*", {"Z:/data/Face.lf2"}},
        {"..\\x\\NOTES*", {"..\\x\\notes"}},
        {"C:b*", {"C:B.LFG"}},
        {"saves*", {}},
        {"*.png", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_TRUE(hasWildcard(c.argument));
        EXPECT_EQ(matchingFiles(c.argument, kFolder), c.files);
    }
    // A wildcard counts only in the last path component, so a '*' or '?' in a folder part leaves
    // the argument plain.
    for (const char* plain : {"TOWN.LFG", "dir*\\TOWN.LFG", "what?/x.lfg", "-", "C:\\a\\b.lfg"}) {
        EXPECT_FALSE(hasWildcard(plain)) << plain;
    }
}

// Runs against a real temporary folder, where d.lfg is a directory and must not match.
TEST(WildcardArguments, ExpandFromTheFolderOrSayWhichPatternMatchesNothing) {
    test::TempDir dir;
    for (const char* name : {"b.lfg", "A.LFG", "c.lf2"}) dir.write(name, std::vector<uint8_t>{1});
    std::filesystem::create_directory(dir.path() / "d.lfg");
    const std::string folder = dir.path().string() + "/";

    // Patterns expand in place in upper-cased name order (A.LFG before b.lfg), while plain
    // arguments and "-" are kept where they stand.
    EXPECT_EQ(expandFileArguments({folder + "*.lfg", "kept.lfg", "-", folder + "C.*"}),
              (std::vector<std::string>{folder + "A.LFG", folder + "b.lfg", "kept.lfg", "-",
                                        folder + "c.lf2"}));
    EXPECT_EQ(expandToOneFile(folder + "*.LF2"), folder + "c.lf2");
    // Only the text after '=' is expanded. "A=B" has no wildcard and passes through unchanged.
    EXPECT_EQ(expandReplacementFiles({"FACE.LF2=" + folder + "c.*", "A=B"}),
              (std::vector<std::string>{"FACE.LF2=" + folder + "c.lf2", "A=B"}));

    const struct {
        std::string argument;
        std::string message;
    } refusals[] = {
        {folder + "*.png", folder + "*.png: no file matches"},
        {folder + "*.lfg",
         folder + "*.lfg: matches 2 files (" + folder + "A.LFG, " + folder + "b.lfg): name one"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.argument);
        try {
            expandToOneFile(c.argument);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), c.message);
        }
    }
    // One pattern matching nothing makes the whole expansion throw, even after a plain argument.
    EXPECT_THROW(expandFileArguments({folder + "A.LFG", folder + "*.bmp"}), Failure);
}

}  // namespace
}  // namespace vantor::host
