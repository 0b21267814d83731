/*
 * Resolves the member names a user gives into archive members. Each name is first tried as an
 * exact name. After that it is tried as a wildcard pattern if it holds * or ?, else as a name
 * ignoring case. A name that matches nothing fails with up to three close members as suggestions,
 * chosen by edit distance. selectMembers joins the results in the order the names were given,
 * drops repeats, and returns every member when no name is given.
 */
#include "host/member_selection.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "host/failure.h"
#include "host/file_pattern.h"
#include "host/member_file_name.h"

namespace vantor::host {

namespace {

// At most this many names are suggested for a name that matches nothing.
constexpr size_t kSuggestions = 3;

bool isPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The cast to unsigned char keeps bytes of 0x80 and above from reaching tolower as negative
// values.
char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // ranges::equal also compares lengths, so names of different lengths never match.
    return std::ranges::equal(a, b, [](char x, char y) { return folded(x) == folded(y); });
}

// Edits (insert, delete, replace one character) from a to b, ignoring case.
size_t editDistance(const std::string& a, const std::string& b) {
    // A single Levenshtein row is reused; diagonal holds the previous row's value at j-1. For
    // example, "a.lfg" against "A.LFF" gives 1: case is ignored and one character is replaced.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t replaced = diagonal + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row[b.size()];
}

// The members within a third of the name's length in edits (at least 2),
// closest first.
std::vector<std::string> closestNames(const Archive& archive, const std::string& name) {
    // A 12-character name allows 4 edits, and anything up to 8 characters allows 2.
    const size_t farthest = std::max<size_t>(2, name.size() / 3);
    std::vector<std::pair<size_t, std::string>> candidates;
    for (const ArchiveMember& m : archive.members()) {
        const size_t distance = editDistance(name, m.name);
        if (distance <= farthest) candidates.emplace_back(distance, m.name);
    }
    // The stable sort keeps archive order among members at the same distance.
    std::ranges::stable_sort(candidates, {}, &std::pair<size_t, std::string>::first);
    std::vector<std::string> names;
    for (const auto& [distance, member] : candidates) {
        if (names.size() == kSuggestions) break;
        // A name held by several members is suggested only once.
        if (std::ranges::find(names, member) == names.end()) names.push_back(member);
    }
    return names;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += printableMemberName(name);
    }
    return text;
}

Failure noMatch(const Archive& archive, const std::string& name) {
    const std::string where = archive.name() + ": " + printableMemberName(name);
    if (isPattern(name)) return Failure(where, "no member matches");
    const std::vector<std::string> closest = closestNames(archive, name);
    if (closest.empty()) return Failure(where, "no such member");
    return Failure(where, "no such member (did you mean " + listed(closest) + "?)");
}

std::vector<const ArchiveMember*> matching(const Archive& archive, const std::string& name) {
    std::vector<const ArchiveMember*> found;
    for (const ArchiveMember& m : archive.members()) {
        // An exact name wins, even when other members would match it ignoring case or as a
        // pattern.
        if (m.name == name) return {&m};
    }
    for (const ArchiveMember& m : archive.members()) {
        if (isPattern(name) ? matchesFilePattern(name, m.name) : sameIgnoringCase(name, m.name)) {
            found.push_back(&m);
        }
    }
    // A pattern may match many members. A plain name that matches several only by ignoring case is
    // ambiguous and refused.
    if (found.size() > 1 && !isPattern(name)) {
        std::vector<std::string> names;
        for (const ArchiveMember* m : found) names.push_back(m->name);
        throw Failure(archive.name() + ": " + printableMemberName(name),
                      "matches several members when case is ignored (" + listed(names) +
                          "): give the exact name");
    }
    if (found.empty()) throw noMatch(archive, name);
    return found;
}

}  // namespace

std::vector<ArchiveMember> selectMembers(const Archive& archive,
                                         const std::vector<std::string>& names) {
    // With no names given, every member is returned in archive order.
    if (names.empty()) return archive.members();
    std::vector<ArchiveMember> selected;
    // Members are keyed by address, so a member picked by two names is kept once, at its first
    // place. Two members that share a name are still kept apart.
    std::set<const ArchiveMember*> taken;
    for (const std::string& name : names) {
        for (const ArchiveMember* m : matching(archive, name)) {
            if (taken.insert(m).second) selected.push_back(*m);
        }
    }
    return selected;
}

}  // namespace vantor::host
