/*
 * Prints statuses by name in test output and builds LoadedPlugin on the harness library. It loads
 * the built plug-in and reports load errors as non-fatal test failures. It copies and frees each
 * block the plug-in hands out, and it pairs a call's result with the status the call recorded
 * after clearing the status of the previous call.
 */
#include "tests/support/loaded_plugin.h"

#include <cstring>

namespace vantor {

namespace {

// A switch without a default, so that the compiler names a status left out.
const char* nameOf(Status status) {
    switch (status) {
        case Status::ok:
            return "ok";
        case Status::badArgument:
            return "badArgument";
        case Status::cannotOpen:
            return "cannotOpen";
        case Status::cannotRead:
            return "cannotRead";
        case Status::cannotWrite:
            return "cannotWrite";
        case Status::shortInput:
            return "shortInput";
        case Status::badGeometry:
            return "badGeometry";
        case Status::tooLarge:
            return "tooLarge";
        case Status::truncatedStream:
            return "truncatedStream";
        case Status::outOfMemory:
            return "outOfMemory";
        case Status::unsafeName:
            return "unsafeName";
        case Status::notOffered:
            return "notOffered";
        case Status::undefinedInputKind:
            return "undefinedInputKind";
    }
    // A value that matches no listed enumerator gets no name; PrintTo then prints it as kNoStatus
    // or by its number.
    return nullptr;
}

}  // namespace

void PrintTo(Status status, std::ostream* out) {
    if (const char* name = nameOf(status)) {
        *out << name;
    } else if (static_cast<int>(status) == harness::PluginLibrary::kNoStatus) {
        *out << "no status recorded";
    } else {
        *out << "status " << static_cast<int>(status);
    }
}

namespace test {

namespace {

// ADD_FAILURE is non-fatal, so the test goes on after a reported load error.
void failTest(const std::string& message) { ADD_FAILURE() << message; }

}  // namespace

void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.result << " (";
    vantor::PrintTo(answer.status, out);
    *out << ")";
}

LoadedPlugin::LoadedPlugin(const std::string& name)
    : PluginLibrary(harness::builtPlugin(name), failTest) {}

std::vector<uint8_t> LoadedPlugin::take(HLOCAL block) const {
    // The size is read before locking; an empty block skips the copy, and freeBlock must return
    // nullptr for the release to pass.
    std::vector<uint8_t> bytes(size(block));
    const void* data = lock(block);
    EXPECT_NE(data, nullptr);
    if (data != nullptr && !bytes.empty()) std::memcpy(bytes.data(), data, bytes.size());
    unlock(block);
    EXPECT_EQ(freeBlock(block), nullptr);
    return bytes;
}

Answer LoadedPlugin::answer(const std::function<int()>& call) const {
    // Cleared first, so a call that records nothing shows kNoStatus rather than the status from
    // the previous call.
    forgetStatus();
    const int result = call();
    return {result, lastStatus()};
}

}  // namespace test
}  // namespace vantor
