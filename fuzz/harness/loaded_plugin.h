// Fuzz harness: a plug-in of the build loaded as a host loads it
// (tests/support/plugin_library.h). A missing library or symbol ends the run
// with status 2: a target without its plug-in tests nothing.
#pragma once

#include <string>

#include "tests/support/plugin_library.h"

namespace vantor::fuzz {

class LoadedPlugin : public harness::PluginLibrary {
public:
    // name: "ostrin", "umbrel" or "kavrel", in the build's plug-in folder.
    explicit LoadedPlugin(const std::string& name);

    // Releases a handed-out block; a block the platform does not know is a finding.
    void release(HLOCAL block) const;
};

}  // namespace vantor::fuzz
