// vantor gallery as a user runs it: the page and the files beside it, names
// made safe for HTML, pictures that do not decode, and replacing a gallery.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "authoring/picture_generator.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using authoring::PakMember;

const fs::path kSamples = VANTOR_TEST_SAMPLES_DIR;

std::vector<uint8_t> lfg(uint32_t width, uint32_t height, unsigned seed) {
    return authoring::writeLfg(authoring::makeLfgPicture(
        authoring::PictureKind::typical, width, height, authoring::ScanOrder::columns, seed));
}

std::string text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class GalleryCli : public test::VantorInFolder {};

// Every file of the gallery is the one extract --png writes, and the page
// shows each member once, pictures with their facts.
TEST_F(GalleryCli, WritesThePageBesideWhatExtractWrites) {
    const std::string archive = (kSamples / "sample.pak").string();
    const test::Run gallery = run({"gallery", archive, "-o", "g", "-j", "3"});
    ASSERT_EQ(gallery.status, 0) << gallery.err;
    EXPECT_EQ(gallery.err, "");
    const test::Run extract = run({"extract", archive, "--png", "-o", "x"});
    ASSERT_EQ(extract.status, 0) << extract.err;

    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() / "x")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(read("g/" + name), read("x/" + name));
        ++files;
    }
    EXPECT_EQ(files, 13u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "g"), fs::directory_iterator()),
              14);

    const std::string page = text(read("g/index.html"));
    EXPECT_EQ(occurrences(page, "<li class=\"entry picture\""), 11u);
    EXPECT_EQ(occurrences(page, "<li class=\"entry other\""), 2u);
    EXPECT_NE(page.find("<img src=\"TOWN.png\" width=\"320\" height=\"200\""), std::string::npos);
    EXPECT_NE(page.find("LFG \u00b7 320\u00d7200 at 0,0 \u00b7 rows \u00b7 16 colours"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"README.TXT\">README.TXT</a>"), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos) << "nothing from the network";
}

// Names go into the page as text and links, whatever bytes they hold; a
// picture's PNG under such a name is linked with the name percent-encoded.
TEST_F(GalleryCli, EscapesEveryNameInThePage) {
    // Past the 72nd entry a plain archive's names may hold any byte.
    std::vector<PakMember> members;
    for (int i = 0; members.size() < 72; ++i) {
        members.push_back({"PAD" + std::to_string(i) + ".DAT", {1}});
    }
    members.push_back({"R&D\"<b>.LFG", lfg(8, 4, 1)});
    members.push_back({"a<script>", {2, 3}});
    members.push_back({"it's.txt", {4}});
    members.push_back({"x:<i>&", {5}});
    write("odd.pak", authoring::writePlainPak(members, authoring::MemberChecks::listable));

    const test::Run result = run({"gallery", "odd.pak", "-o", "g"});
    const std::string page = text(read("g/index.html"));
    for (const std::string raw : {"<b>", "<script>a", "R&D", "it's"}) {
        EXPECT_EQ(page.find(raw), std::string::npos) << raw;
    }
    EXPECT_NE(page.find("data-name=\"R&amp;D&quot;&lt;b&gt;.LFG\""), std::string::npos);
    EXPECT_NE(page.find("data-name=\"a&lt;script&gt;\""), std::string::npos);
    EXPECT_NE(page.find("<a href=\"it%27s.txt\">it&#39;s.txt</a>"), std::string::npos);
    EXPECT_EQ(occurrences(page, "<script>"), 1u) << "the page's own script only";
    EXPECT_EQ(read("g/a<script>"), (std::vector<uint8_t>{2, 3}));
    EXPECT_TRUE(exists("g/R&D\"<b>.png"));
    // A name no folder may hold is not written, on every platform: the page
    // shows it with the reason, and the run fails for it.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("odd.pak: x:<i>&: unsafe member name, not written"),
              std::string::npos)
        << result.err;
    EXPECT_NE(page.find("<p class=\"name\">x:&lt;i&gt;&amp;</p>\n<p class=\"facts\">1 byte</p>\n"
                        "<p class=\"problem\">unsafe member name, not written</p>"),
              std::string::npos);
}

// A picture that does not decode is shown with the reason and linked to its
// stored bytes; the rest of the gallery is written and the run exits 1.
TEST_F(GalleryCli, ShowsAPictureThatDoesNotDecodeWithTheReason) {
    std::vector<uint8_t> cut = lfg(16, 8, 2);
    cut.resize(cut.size() - 10);
    std::vector<PakMember> members = {{"GOOD.LFG", lfg(16, 8, 3)}, {"CUT.LFG", cut}};
    for (int i = 0; members.size() < 11; ++i) {
        members.push_back({"PAD" + std::to_string(i) + ".DAT", {7}});
    }
    write("a.pak", authoring::writeScrambledPak(members));

    const test::Run result = run({"gallery", "a.pak", "-o", "g"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("vantor: a.pak: CUT.LFG: corrupt or truncated LFG picture; written "
                              "as stored to "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(read("g/CUT.LFG"), cut);
    EXPECT_TRUE(exists("g/GOOD.png"));
    const std::string page = text(read("g/index.html"));
    const size_t failed =
        page.find("<li class=\"entry failed\" tabindex=\"0\" data-name=\"CUT.LFG\"");
    ASSERT_NE(failed, std::string::npos);
    EXPECT_NE(page.find("<a href=\"CUT.LFG\">CUT.LFG</a>", failed), std::string::npos);
    EXPECT_NE(page.find("<p class=\"problem\">a.pak: CUT.LFG: corrupt or truncated LFG picture</p>",
                        failed),
              std::string::npos);
}

// A gallery is replaced only with --force; refused, it is left as it was.
TEST_F(GalleryCli, ReplacesAGalleryOnlyWithForce) {
    write("ONE.LFG", lfg(8, 8, 4));
    write("TWO.LFG", lfg(8, 16, 5));
    ASSERT_EQ(run({"gallery", "ONE.LFG", "-o", "g"}).status, 0);
    const std::vector<uint8_t> first = read("g/index.html");

    const test::Run refused = run({"gallery", "ONE.LFG", "TWO.LFG", "-o", "g"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("index.html: already exists (use --force to replace it)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(read("g/index.html"), first);
    EXPECT_FALSE(exists("g/TWO.png"));

    const test::Run forced = run({"gallery", "ONE.LFG", "TWO.LFG", "-o", "g", "--force", "-q"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "");
    const std::string page = text(read("g/index.html"));
    EXPECT_NE(page.find("<h2>ONE.LFG</h2>"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"TWO.png\" width=\"96\" height=\"192\""), std::string::npos);
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class GalleryExit : public GalleryCli, public testing::WithParamInterface<ExitCase> {};

TEST_P(GalleryExit, SaysWhatIsWrong) {
    write("notes.txt", {'h', 'i'});
    const ExitCase& c = GetParam();
    const test::Run result = run(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(exists("g/index.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, GalleryExit,
    testing::Values(ExitCase{"no_output", {"gallery", "notes.txt"}, 2, "--output is required"},
                    ExitCase{"no_input", {"gallery", "-o", "g"}, 2, "FILE is required"},
                    ExitCase{
                        "missing", {"gallery", "gone.pak", "-o", "g"}, 1, "vantor: gone.pak: "},
                    ExitCase{"unrecognised",
                             {"gallery", "notes.txt", "-o", "g"},
                             1,
                             "vantor: notes.txt: not an archive any plug-in recognises"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
