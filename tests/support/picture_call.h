// Test support: GetPicture called the way a host calls it, with both handed
// out blocks taken back, and a fixture for the tests of a picture filter.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "authoring/reference_dib.h"
#include "tests/support/loaded_plugin.h"
#include "tests/support/temp_dir.h"

namespace vantor::test {

struct HandedPicture {
    int result;
    Status status;  // the reason the plug-in recorded
    std::vector<uint8_t> info;
    std::vector<uint8_t> pixels;
    bool handedOut;  // either handle was written

    Answer answer() const { return {result, status}; }
};

// Takes back (and so releases) whatever was handed out; checks that a call
// hands out both blocks when it succeeds and neither when it fails.
HandedPicture callGetPicture(const LoadedPlugin& plugin, GetPictureFn getPicture, const char* buf,
                             intptr_t len, unsigned flag);

// The handed-out picture is the reference's: the same info block, and each
// row's pixels alike (pad bytes aside, whose contents a filter leaves
// undefined).
void expectPictureOf(const HandedPicture& picture, const authoring::ReferenceDib& expected);

// A picture filter loaded as a host loads it, its exports at hand, with a
// private folder for files the test writes.
class PictureFilterTest : public testing::Test {
protected:
    explicit PictureFilterTest(const char* name) : plugin(name) {}

    LoadedPlugin plugin;
    GetPluginInfoFn getPluginInfo = plugin.get<GetPluginInfoFn>("GetPluginInfo");
    IsSupportedFn isSupported = plugin.get<IsSupportedFn>("IsSupported");
    GetPictureInfoFn getPictureInfo = plugin.get<GetPictureInfoFn>("GetPictureInfo");
    GetPictureFn getPicture = plugin.get<GetPictureFn>("GetPicture");
    GetPreviewFn getPreview = plugin.get<GetPreviewFn>("GetPreview");
    TempDir dir;

    HandedPicture decode(const char* buf, intptr_t len, unsigned flag) {
        return callGetPicture(plugin, getPicture, buf, len, flag);
    }

    // Memory input of the first len bytes of file (all of them by default).
    HandedPicture decodeMemory(const std::vector<uint8_t>& file, size_t len = SIZE_MAX) {
        return decode(reinterpret_cast<const char*>(file.data()),
                      static_cast<intptr_t>(len == SIZE_MAX ? file.size() : len),
                      VANTOR_INPUT_MEMORY);
    }

    // GetPictureInfo with its reason; the record it filled goes to record.
    Answer summarise(const char* buf, intptr_t len, unsigned flag, PictureInfoRecord& record) {
        return plugin.answer([&] { return getPictureInfo(buf, len, flag, &record); });
    }
};

}  // namespace vantor::test
