// Test support: a plug-in of the build loaded as a host loads it, where a
// missing library or export is a test failure, with the blocks it hands out
// taken back as a host takes them and the reason behind each answer at hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/plugin_library.h"
#include "vantor/plugin_api.h"

namespace vantor {

// Statuses by name in test output.
void PrintTo(Status status, std::ostream* out);

namespace test {

// A call's result and the reason the plug-in recorded behind it.
struct Answer {
    int result;
    Status status;
    friend bool operator==(const Answer&, const Answer&) = default;
};

inline Answer refused(Status reason) { return {VANTOR_FAILED, reason}; }
inline constexpr Answer kAccepted{VANTOR_OK, Status::ok};

void PrintTo(const Answer& answer, std::ostream* out);

class LoadedPlugin : public harness::PluginLibrary {
public:
    // name: "ostrin", "kavrel" or "umbrel", looked up in the build's plug-in folder.
    explicit LoadedPlugin(const std::string& name);

    // Copies a block the plug-in handed out (through LocalLock and LocalSize)
    // and releases it with LocalFree, as a host does.
    std::vector<uint8_t> take(HLOCAL block) const;

    // Makes the call and gives its result with the reason it recorded; a call
    // that records none shows as Status(kNoStatus).
    Answer answer(const std::function<int()>& call) const;
};

}  // namespace test
}  // namespace vantor
