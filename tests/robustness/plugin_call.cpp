/*
 * Reduces a GetPicture call made through callGetPicture to its result and whether anything reached
 * the host, the form the robustness sweep compares.
 */
#include "tests/robustness/plugin_call.h"

#include "tests/support/picture_call.h"

namespace vantor::test {

CallOutcome takePicture(const LoadedPlugin& plugin, GetPictureFn getPicture, const char* buf,
                        intptr_t len, unsigned flag) {
    const HandedPicture picture = callGetPicture(plugin, getPicture, buf, len, flag);
    return {picture.result, picture.handedOut};
}

}  // namespace vantor::test
