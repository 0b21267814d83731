// Every call of every plug-in that takes a flag, given an input kind other
// than file (0) or memory (1): refused before buf is read, whether buf is an
// address no byte can be read from or the path of a file the call would
// accept as file input, with nothing handed out or filled in.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "authoring/picture_generator.h"
#include "tests/support/loaded_plugin.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

using authoring::PictureKind;
using authoring::ScanOrder;

// An address inside a page mapped with no access: reading a byte there ends
// the process, so a call that is refused with it has not read it.
const char* unreadableAddress() {
    static void* const page = mmap(nullptr, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(page, MAP_FAILED);
    return static_cast<const char*>(page) + 16;
}

constexpr const char* kMember = "M10003.BIN";

std::vector<uint8_t> archiveFile() {
    std::vector<authoring::PakMember> members;
    for (int i = 0; i < 11; ++i) {
        members.push_back({"M" + std::to_string(10000 + i) + ".BIN",
                           std::vector<uint8_t>(40 + i, static_cast<uint8_t>(i))});
    }
    return authoring::writeScrambledPak(members);
}

// A file each plug-in accepts as file input.
std::vector<uint8_t> acceptedFile(const std::string& plugin) {
    if (plugin == "ostrin") {
        return authoring::writeLfg(
            authoring::makeLfgPicture(PictureKind::typical, 16, 8, ScanOrder::rows, 1));
    }
    if (plugin == "umbrel") {
        return authoring::writeLf2(authoring::makeLf2Picture(PictureKind::typical, 13, 7, 2));
    }
    return archiveFile();
}

// What one call gets: the plug-in, the file it would accept, its buf, len
// and flag.
struct CallSite {
    const test::LoadedPlugin& plugin;
    const std::string& path;
    const char* buf;
    intptr_t len;
    unsigned flag;
};

// A call that takes a flag, made with the buf, len and flag given and
// everything else valid; it checks that nothing was handed out or filled in
// unless the call succeeded.
struct FlagCall {
    const char* name;
    const char* plugin;
    int (*call)(const CallSite& site);
    test::Answer withFileInput;  // the answer to buf = the file's path, input kind 0
};

void PrintTo(const FlagCall& call, std::ostream* out) { *out << call.name; }

const auto kUntouched = reinterpret_cast<HLOCAL>(0x1);
constexpr uint8_t kFill = 0xAA;

template <class Record>
bool stillFilled(const Record& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::all_of(bytes, bytes + sizeof record, [](uint8_t b) { return b == kFill; });
}

int getPictureInfo(const CallSite& site) {
    PictureInfoRecord record;
    std::memset(&record, kFill, sizeof record);
    const int result =
        site.plugin.get<GetPictureInfoFn>("GetPictureInfo")(site.buf, site.len, site.flag, &record);
    if (result != VANTOR_OK) {
        EXPECT_TRUE(stillFilled(record));
    }
    return result;
}

int pictureCall(const CallSite& site, const char* symbol) {
    HLOCAL info = kUntouched, pixels = kUntouched;
    const int result = site.plugin.get<GetPictureFn>(symbol)(site.buf, site.len, site.flag, &info,
                                                             &pixels, nullptr, 0);
    if (result != VANTOR_OK) {
        EXPECT_EQ(info, kUntouched);
        EXPECT_EQ(pixels, kUntouched);
    } else {
        site.plugin.take(info);
        site.plugin.take(pixels);
    }
    return result;
}

int getPicture(const CallSite& site) { return pictureCall(site, "GetPicture"); }
int getPreview(const CallSite& site) { return pictureCall(site, "GetPreview"); }

int getArchiveInfo(const CallSite& site) {
    HLOCAL listing = kUntouched;
    const int result = site.plugin.get<GetArchiveInfoFn>("GetArchiveInfo")(site.buf, site.len,
                                                                           site.flag, &listing);
    if (result != VANTOR_OK) {
        EXPECT_EQ(listing, kUntouched);
    } else {
        site.plugin.take(listing);
    }
    return result;
}

int getFileInfo(const CallSite& site) {
    FileInfoRecord record;
    std::memset(&record, kFill, sizeof record);
    const int result = site.plugin.get<GetFileInfoFn>("GetFileInfo")(site.buf, site.len, kMember,
                                                                     site.flag, &record);
    if (result != VANTOR_OK) {
        EXPECT_TRUE(stillFilled(record));
    }
    return result;
}

// After a lookup that finds the member, so that only the input kind stands
// in the way; len is the member's position, as file input wants it, and so
// as many bytes as memory input would read.
int getFile(const CallSite& site) {
    FileInfoRecord record{};
    EXPECT_EQ(site.plugin.get<GetFileInfoFn>("GetFileInfo")(site.path.c_str(), 0, kMember,
                                                            VANTOR_INPUT_FILE, &record),
              VANTOR_OK);
    HLOCAL member = kUntouched;
    const int result = site.plugin.get<GetFileFn>("GetFile")(
        site.buf, record.position, reinterpret_cast<char*>(&member),
        site.flag | VANTOR_OUTPUT_MEMORY, nullptr, 0);
    if (result != VANTOR_OK) {
        EXPECT_EQ(member, kUntouched);
    } else {
        site.plugin.take(member);
    }
    return result;
}

const FlagCall kCalls[] = {
    {"ostrin_GetPictureInfo", "ostrin", getPictureInfo, test::kAccepted},
    {"ostrin_GetPicture", "ostrin", getPicture, test::kAccepted},
    {"ostrin_GetPreview", "ostrin", getPreview, test::refused(Status::notOffered)},
    {"umbrel_GetPictureInfo", "umbrel", getPictureInfo, test::kAccepted},
    {"umbrel_GetPicture", "umbrel", getPicture, test::kAccepted},
    {"umbrel_GetPreview", "umbrel", getPreview, test::refused(Status::notOffered)},
    {"kavrel_GetArchiveInfo", "kavrel", getArchiveInfo, test::kAccepted},
    {"kavrel_GetFileInfo", "kavrel", getFileInfo, test::kAccepted},
    {"kavrel_GetFile", "kavrel", getFile, test::kAccepted},
};

class UndefinedInputKind : public testing::TestWithParam<std::tuple<FlagCall, unsigned>> {
protected:
    void SetUp() override {
        const std::vector<uint8_t> file = acceptedFile(call().plugin);
        path = dir.write("input", file);
        // kavrel reads the layout its recognition found.
        uint8_t head[VANTOR_HEAD_BYTES] = {};
        std::memcpy(head, file.data(), std::min(file.size(), sizeof head));
        plugin.get<IsSupportedFn>("IsSupported")("input", reinterpret_cast<uintptr_t>(head));
    }

    const FlagCall& call() const { return std::get<0>(GetParam()); }
    unsigned kind() const { return std::get<1>(GetParam()); }

    test::Answer answer(const char* buf, intptr_t len, unsigned flag) const {
        return plugin.answer([&] { return call().call(CallSite{plugin, path, buf, len, flag}); });
    }

    test::TempDir dir;
    test::LoadedPlugin plugin{call().plugin};
    std::string path;
};

TEST_P(UndefinedInputKind, IsRefusedBeforeBufIsRead) {
    // The same call with input kind 0 shows that the path alone is no reason to refuse.
    ASSERT_EQ(answer(path.c_str(), 0, VANTOR_INPUT_FILE), call().withFileInput);

    EXPECT_EQ(answer(path.c_str(), 0, kind()), test::refused(Status::undefinedInputKind));
    // Read as memory, 64 bytes there would be read.
    EXPECT_EQ(answer(unreadableAddress(), 64, kind()), test::refused(Status::undefinedInputKind));
    // The bits above the input kind do not make it defined.
    EXPECT_EQ(answer(unreadableAddress(), 64, kind() | 0xFFF8u),
              test::refused(Status::undefinedInputKind));
}

INSTANTIATE_TEST_SUITE_P(EveryCallWithAFlag, UndefinedInputKind,
                         testing::Combine(testing::ValuesIn(kCalls), testing::Range(2u, 8u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_kind" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vantor
