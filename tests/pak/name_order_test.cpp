// The order kavrel's lookups search the kept directory in: whatever the
// names, the member found is the first in the directory listed under the
// name asked for, as a pass over the whole directory finds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pak/directory_cache.h"
#include "pak/name_order.h"

namespace vantor::pak {
namespace {

ListedMember named(const std::string& name) {
    ListedMember member{};
    std::memcpy(member.name.text, name.data(), std::min(name.size(), size_t{15}));
    return member;
}

// The answer of a pass over the directory, first match winning.
uint32_t firstByScan(const std::vector<ListedMember>& members, const char* wanted) {
    for (uint32_t i = 0; i < members.size(); ++i) {
        if (std::strcmp(members[i].name.text, wanted) == 0) return i;
    }
    return static_cast<uint32_t>(members.size());
}

std::vector<ListedMember> namedEach(const std::vector<std::string>& names) {
    std::vector<ListedMember> members;
    for (const std::string& name : names) members.push_back(named(name));
    return members;
}

TEST(NameOrder, FindsTheFirstMemberOfEachNameAsAScanDoes) {
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i) many.push_back("F" + std::to_string((i * 7919) % 613) + ".BIN");
    const struct {
        const char* what;
        std::vector<ListedMember> members;
    } directories[] = {
        {"empty", {}},
        {"one", namedEach({"ONLY.BIN"})},
        {"all one name", namedEach(std::vector<std::string>(300, "SAME.BIN"))},
        {"descending, repeats last", namedEach({"C.X", "B.X", "A.X", "B.X", "C.X", "A.X"})},
        {"prefixes and empty names", namedEach({"AB.C", "", "A", "AB", "AB.", "AB.C", "", "A"})},
        {"bytes above 0x7F", namedEach({"\xE9T\xC9.TXT", "ETE.TXT", "\xE9T\xC9.TXT", "\x81"})},
        {"a thousand, with repeats", namedEach(many)},
    };
    for (const auto& d : directories) {
        SCOPED_TRACE(d.what);
        const auto count = static_cast<uint32_t>(d.members.size());
        std::vector<uint16_t> order(count);
        sortByName(d.members.data(), count, order.data());
        std::vector<std::string> wanted = {"", "A", "ZZZ", "AB.C ", "NOT.HERE"};
        for (const ListedMember& member : d.members) wanted.push_back(member.name.text);
        for (const std::string& name : wanted) {
            EXPECT_EQ(firstNamed(d.members.data(), order.data(), count, name.c_str()),
                      firstByScan(d.members, name.c_str()))
                << '"' << name << '"';
        }
    }
}

// As many entries as a directory can announce, all under one name but the
// last: the first is found, and the last, without reading past the order.
TEST(NameOrder, HandlesTheLargestDirectory) {
    std::vector<ListedMember> members(kMaxDirectoryEntries, named("SAME.BIN"));
    members.back() = named("LAST.BIN");
    std::vector<uint16_t> order(kMaxDirectoryEntries);
    sortByName(members.data(), kMaxDirectoryEntries, order.data());
    EXPECT_EQ(firstNamed(members.data(), order.data(), kMaxDirectoryEntries, "SAME.BIN"), 0u);
    EXPECT_EQ(firstNamed(members.data(), order.data(), kMaxDirectoryEntries, "LAST.BIN"),
              kMaxDirectoryEntries - 1);
    EXPECT_EQ(firstNamed(members.data(), order.data(), kMaxDirectoryEntries, "LAST"),
              kMaxDirectoryEntries);
}

}  // namespace
}  // namespace vantor::pak
