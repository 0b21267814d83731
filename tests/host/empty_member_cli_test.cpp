// vantor extracting members of no bytes, picture-named or not, as a user
// runs it: with --png or --bmp an empty member is no picture, so it is
// written as stored, an empty file, beside the pictures that do convert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "authoring/picture_generator.h"
#include "tests/host/run_vantor.h"

namespace vantor {
namespace {

using authoring::PakMember;

struct EmptyMemberCase {
    const char* name;
    bool plain;
    const char* option;     // --png or --bmp
    const char* extension;  // of the converted picture
};

void PrintTo(const EmptyMemberCase& c, std::ostream* out) { *out << c.name; }

class EmptyMemberCli : public test::VantorInFolder,
                       public testing::WithParamInterface<EmptyMemberCase> {
protected:
    // An empty picture-named member, an empty other member and a picture,
    // padded to the eleven members the scrambled layout needs.
    void SetUp() override {
        std::vector<PakMember> members = {
            {"EMPTY.LFG", {}},
            {"NOTHING.DAT", {}},
            {"TOWN.LFG",
             authoring::writeLfg(authoring::makeLfgPicture(authoring::PictureKind::typical, 16, 6,
                                                           authoring::ScanOrder::rows, 3))},
        };
        for (int i = 0; members.size() < 11; ++i) {
            members.push_back({"PAD" + std::to_string(i) + ".DAT", std::vector<uint8_t>(9, 7)});
        }
        write("game.pak", GetParam().plain ? authoring::writePlainPak(members)
                                           : authoring::writeScrambledPak(members));
    }
};

TEST_P(EmptyMemberCli, IsWrittenAsAnEmptyFile) {
    const EmptyMemberCase& c = GetParam();
    const test::Run all = run({"extract", "game.pak", "-o", "out", c.option});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    ASSERT_TRUE(exists("out/EMPTY.LFG"));
    EXPECT_EQ(read("out/EMPTY.LFG"), std::vector<uint8_t>{});
    EXPECT_FALSE(exists(std::string("out/EMPTY") + c.extension));
    ASSERT_TRUE(exists("out/NOTHING.DAT"));
    EXPECT_EQ(read("out/NOTHING.DAT"), std::vector<uint8_t>{});
    EXPECT_FALSE(read(std::string("out/TOWN") + c.extension).empty());

    const test::Run one = run({"extract", "game.pak", "EMPTY.LFG", "-o", "-", c.option});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "");
    EXPECT_EQ(one.err, "");
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, EmptyMemberCli,
                         testing::Values(EmptyMemberCase{"plain_png", true, "--png", ".png"},
                                         EmptyMemberCase{"plain_bmp", true, "--bmp", ".bmp"},
                                         EmptyMemberCase{"scrambled_png", false, "--png", ".png"},
                                         EmptyMemberCase{"scrambled_bmp", false, "--bmp", ".bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
