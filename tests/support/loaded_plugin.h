// Test support: a plug-in of the build loaded as a host loads it, where a
// missing library or export is a test failure, with the blocks it hands out
// taken back as a host takes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/plugin_library.h"
#include "vantor/plugin_api.h"

namespace vantor::test {

class LoadedPlugin : public harness::PluginLibrary {
public:
    // name: "ostrin", "kavrel" or "umbrel", looked up in the build's plug-in folder.
    explicit LoadedPlugin(const std::string& name);

    // Copies a block the plug-in handed out (through LocalLock and LocalSize)
    // and releases it with LocalFree, as a host does.
    std::vector<uint8_t> take(HLOCAL block) const;
};

}  // namespace vantor::test
