#include "tests/support/loaded_plugin.h"

#include <cstring>

namespace vantor::test {

namespace {

void failTest(const std::string& message) { ADD_FAILURE() << message; }

}  // namespace

LoadedPlugin::LoadedPlugin(const std::string& name)
    : PluginLibrary(harness::builtPlugin(name), failTest) {}

std::vector<uint8_t> LoadedPlugin::take(HLOCAL block) const {
    std::vector<uint8_t> bytes(size(block));
    const void* data = lock(block);
    EXPECT_NE(data, nullptr);
    if (data != nullptr && !bytes.empty()) std::memcpy(bytes.data(), data, bytes.size());
    unlock(block);
    EXPECT_EQ(freeBlock(block), nullptr);
    return bytes;
}

}  // namespace vantor::test
