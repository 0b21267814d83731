// Random archives of both layouts, packed, then listed and extracted through
// kavrel: every member comes back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "authoring/pak_writer.h"
#include "tests/pak/kavrel_host.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using authoring::PakKey;
using authoring::PakMember;

// Takes the generator's next value modulo the alphabet's length, so the alphabet must not be
// empty.
char randomOf(std::mt19937& random, const std::string& alphabet) {
    return alphabet[random() % alphabet.size()];
}

// "NAME.EXT" with 1 to 8 name characters and a 3-character extension.
std::string scrambledName(std::mt19937& random) {
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-!";
    // The length is 1 plus a draw modulo 8, which gives 1 to 8. For example, a draw of 13 gives 1
    // + 5 = 6 characters.
    std::string name(1 + random() % 8, ' ');
    for (char& c : name) c = randomOf(random, characters);
    name += '.';
    for (int i = 0; i < 3; ++i) name += randomOf(random, characters);
    return name;
}

// 5 to 15 characters that recognition accepts, lower case among them.
std::string plainName(std::mt19937& random) {
    const std::string characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.";
    std::string name(5 + random() % 11, ' ');
    for (char& c : name) c = randomOf(random, characters);
    name[0] = 'F';  // never all dots
    return name;
}

std::vector<PakMember> randomMembers(std::mt19937& random, bool plain) {
    // Scrambled archives get at least 11 members because a directory with fewer entries does not
    // carry enough to recover the key from. Plain archives get 1 to 40 members.
    const size_t count = plain ? 1 + random() % 40 : 11 + random() % 30;
    std::set<std::string> taken;
    std::vector<PakMember> members;
    while (members.size() < count) {
        std::string name = plain ? plainName(random) : scrambledName(random);
        // A name already drawn fails the set insert and is drawn again. This keeps every member
        // name unique, because the lookup below expects each name to find its own member.
        if (!taken.insert(name).second) continue;
        // Sizes around the 11-byte key period, empty members among them.
        std::vector<uint8_t> bytes(random() % 4 == 0 ? random() % 23 : random() % 3000);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        members.push_back({name, bytes});
    }
    return members;
}

TEST(KavrelRoundTrip, RandomArchivesExtractToTheBytesPacked) {
    test::KavrelHost host;
    test::TempDir dir;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // Even seeds test the plain layout and odd seeds test the scrambled one, so each layout is
        // tried 12 times.
        const bool plain = seed % 2 == 0;
        SCOPED_TRACE(testing::Message() << "seed " << seed << (plain ? " plain" : " scrambled"));
        // Each seed gets a fresh generator, so a failure traced to one seed can be replayed on its
        // own.
        std::mt19937 random(seed);
        const std::vector<PakMember> members = randomMembers(random, plain);
        PakKey key;
        for (uint8_t& b : key) b = static_cast<uint8_t>(random());
        const std::vector<uint8_t> file =
            plain ? authoring::writePlainPak(members) : authoring::writeScrambledPak(members, key);
        const std::string path = dir.write("archive.pak", file);
        // Each seed extracts into its own folder, so files left by an earlier seed cannot satisfy
        // the reads below.
        const fs::path out = dir.path() / ("out" + std::to_string(seed));
        fs::create_directory(out);

        ASSERT_EQ(host.recognise(file), VANTOR_SUPPORTED);
        const auto records = host.list(path);
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            SCOPED_TRACE(members[i].name);
            // The listing must return members in the order they were packed, each under its own
            // name.
            ASSERT_EQ(test::nameOf((*records)[i]), members[i].name);
            FileInfoRecord record{};
            ASSERT_EQ(host.lookUp(path, members[i].name, record), test::kAccepted);
            // A lookup by name must give the same position the listing gave, because extraction is
            // addressed by that position.
            ASSERT_EQ(record.position, (*records)[i].position);
            EXPECT_EQ(host.extract(path, record.position), members[i].bytes);
            // The trailing slash is needed because the folder and the name are joined without a
            // separator.
            ASSERT_EQ(host.extractInto(path, record.position, out.string() + "/"), test::kAccepted);
            EXPECT_EQ(test::readFile(out / members[i].name), members[i].bytes);
        }
    }
}

}  // namespace
}  // namespace vantor
