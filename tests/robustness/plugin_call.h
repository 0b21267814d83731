// Test support for the robustness tests: one plug-in call made the way a host
// makes it, reduced to what the host sees (the result, and whether anything
// was handed out), with the platform's allocation-failure hook at hand.
#pragma once

#include <functional>

#include "tests/support/loaded_plugin.h"

namespace vantor::test {

struct CallOutcome {
    int result;
    bool handedOut;  // a handle or a file reached the host
};

// Makes the call and releases whatever it handed out.
using PluginCall = std::function<CallOutcome()>;

// The platform's allocation-failure hook, disarmed again when the test
// leaves, however it leaves: the platform library, and so the failure, is
// shared by every plug-in of the process.
class AllocationHooks {
public:
    explicit AllocationHooks(const LoadedPlugin& plugin) : plugin_(plugin) {}
    ~AllocationHooks() { plugin_.failAllocationAfter(-1); }
    AllocationHooks(const AllocationHooks&) = delete;
    AllocationHooks& operator=(const AllocationHooks&) = delete;

    void failAfter(int n) const { plugin_.failAllocationAfter(n); }
    bool failureHappened() const { return plugin_.allocationFailureHappened(); }
    long liveBlocks() const { return plugin_.liveBlocks(); }

private:
    const LoadedPlugin& plugin_;
};

// GetPicture's handles back from the host's side: both released when handed
// out, `handedOut` when either was written.
CallOutcome takePicture(const LoadedPlugin& plugin, GetPictureFn getPicture, const char* buf,
                        intptr_t len, unsigned flag);

}  // namespace vantor::test
