// Every call of every plug-in, with the n-th LocalAlloc failing, for every n
// until the call no longer reaches a failing allocation: the call returns -1
// for want of memory, hands nothing out, creates no file and leaves no block
// behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "authoring/lf2_writer.h"
#include "authoring/lfg_writer.h"
#include "authoring/pak_writer.h"
#include "authoring/picture_generator.h"
#include "tests/robustness/plugin_call.h"
#include "tests/support/temp_dir.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using authoring::PictureKind;
using authoring::ScanOrder;
using test::CallOutcome;

// One plug-in call under test: `what` names it in failure traces, and `leastAllocations` is the
// fewest successful allocations before the call may finish, so a call that succeeds at a smaller n
// fails the check.
struct CallCase {
    std::string what;
    test::PluginCall call;
    int leastAllocations;  // the call cannot succeed with fewer
    // What the host did before the call (a lookup before an extraction), done
    // without failures.
    std::function<void()> before = [] {};
};

// n = 0, 1, 2, ...: the call with allocation n + 1 failing, until it makes no
// more than n allocations and succeeds.
void failEachAllocationInTurn(const test::LoadedPlugin& plugin, const test::AllocationHooks& hooks,
                              const CallCase& c) {
    // Keeps the case name on every failure reported from the sweep below, so a failing turn shows
    // which call and which failing allocation it was.
    SCOPED_TRACE(c.what);
    // The loop normally ends through the return on the first turn that reaches no failing
    // allocation; running all 100 turns is reported after the loop.
    for (int n = 0; n < 100; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n + 1) + " fails");
        // Runs before the hook is armed, so what it allocates neither counts toward n nor can
        // fail; for the extractions it is the lookup that refreshes the record they read.
        c.before();
        // Counted after `before`, so only blocks from the call itself matter; the call must
        // release what it hands out, so the count has to come back equal on both branches.
        const long liveBefore = hooks.liveBlocks();
        hooks.failAfter(n);
        CallOutcome outcome{};
        // `answer` clears the recorded status before the call, so the refusal check sees the
        // reason from this call alone; `outcome` is captured by reference so `handedOut` is still
        // available afterwards.
        const test::Answer answer = plugin.answer([&] {
            outcome = c.call();
            return outcome.result;
        });
        // Read while still armed: it tells whether allocation n + 1 was ever requested, which
        // decides between the success branch and the refusal branch.
        const bool failed = hooks.failureHappened();
        // Disarmed before the checks and before the next turn's `before`, which must run without
        // failures.
        hooks.failAfter(-1);
        EXPECT_EQ(hooks.liveBlocks(), liveBefore) << "a block was left behind";
        if (!failed) {
            EXPECT_EQ(outcome.result, VANTOR_OK);
            // Example: GetPicture from memory has leastAllocations 2, so turns n = 0 and n = 1
            // must both be refused, and success is first allowed at n = 2.
            EXPECT_GE(n, c.leastAllocations);
            return;
        }
        // A reached failure must show as VANTOR_FAILED with outOfMemory recorded; any other
        // reason, or a result that claims success, fails here.
        EXPECT_EQ(answer, test::refused(Status::outOfMemory));
        // Nothing may reach the host on a refusal: no handle written and no file left in the
        // output folder.
        EXPECT_FALSE(outcome.handedOut);
    }
    ADD_FAILURE() << "still allocating after 100 blocks";
}

// A 64 by 40 typical picture with seed 1 in the given scan order, written as an LFG file.
std::vector<uint8_t> lfgFile(ScanOrder scan) {
    return authoring::writeLfg(authoring::makeLfgPicture(PictureKind::typical, 64, 40, scan, 1));
}

// A typical picture 30 rows high with seed 2 at the given width, written as an LF2 file; the width
// decides the row padding.
std::vector<uint8_t> lf2File(uint32_t width) {
    return authoring::writeLf2(authoring::makeLf2Picture(PictureKind::typical, width, 30, 2));
}

struct PictureFile {
    std::string what;
    std::vector<uint8_t> bytes;
};

// Each test writes its input files into this temporary folder.
class AllocationFailure : public testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(AllocationFailure, PictureFiltersFailCleanlyOnEveryAllocation) {
    const struct {
        const char* plugin;
        std::vector<PictureFile> files;
    } filters[] = {
        {"ostrin", {{"rows", lfgFile(ScanOrder::rows)}, {"columns", lfgFile(ScanOrder::columns)}}},
        // Padded rows take a working block on the way; unpadded ones do not.
        {"umbrel", {{"padded rows", lf2File(37)}, {"unpadded rows", lf2File(40)}}},
    };
    for (const auto& filter : filters) {
        // Each filter is loaded fresh, and its hooks disarm the failure when they go out of scope
        // at the end of the iteration.
        test::LoadedPlugin plugin(filter.plugin);
        const test::AllocationHooks hooks(plugin);
        const auto isSupported = plugin.get<IsSupportedFn>("IsSupported");
        const auto getPictureInfo = plugin.get<GetPictureInfoFn>("GetPictureInfo");
        const auto getPicture = plugin.get<GetPictureFn>("GetPicture");
        for (const PictureFile& file : filter.files) {
            // Every file of a filter is written under the same name "picture", so the path cases
            // of each file read that file's bytes.
            const std::string path = dir.write("picture", file.bytes);
            // The same bytes are also passed straight from memory, so every entry point is swept
            // for both kinds of input.
            const auto* memory = reinterpret_cast<const char*>(file.bytes.data());
            const auto len = static_cast<intptr_t>(file.bytes.size());
            const std::string name = std::string(filter.plugin) + " " + file.what + ", ";
            // Memory cases pass the byte count with last argument 1, file cases pass the path with
            // 0 and 0; reading from a file needs one more allocation than from memory (3 against
            // 2).
            const CallCase cases[] = {
                {name + "GetPicture from memory",
                 [&] { return test::takePicture(plugin, getPicture, memory, len, 1); }, 2},
                {name + "GetPicture from a file",
                 [&] { return test::takePicture(plugin, getPicture, path.c_str(), 0, 0); }, 3},
                {name + "GetPictureInfo from memory",
                 [&] {
                     PictureInfoRecord record{};
                     return CallOutcome{getPictureInfo(memory, len, 1, &record), false};
                 },
                 0},
                {name + "GetPictureInfo from a file",
                 [&] {
                     PictureInfoRecord record{};
                     return CallOutcome{getPictureInfo(path.c_str(), 0, 0, &record), false};
                 },
                 0},
                {name + "IsSupported from a handle",
                 [&] {
                     // IsSupported receives an open descriptor as its second argument; a supported
                     // answer becomes 0 and anything else -1, so the sweep judges it as it judges
                     // the other calls.
                     const int fd = open(path.c_str(), O_RDONLY);
                     const int result = isSupported("picture", static_cast<uintptr_t>(fd));
                     close(fd);
                     return CallOutcome{result == VANTOR_SUPPORTED ? 0 : -1, false};
                 },
                 0},
            };
            for (const CallCase& c : cases) failEachAllocationInTurn(plugin, hooks, c);
        }
    }
}

// Twelve members PART0.BIN to PART11.BIN; member i holds i * 9 bytes, each of value i, so
// PART0.BIN is empty and PART5.BIN has 45 bytes of 5.
std::vector<authoring::PakMember> members() {
    std::vector<authoring::PakMember> list;
    for (int i = 0; i < 12; ++i) {
        list.push_back({"PART" + std::to_string(i) + ".BIN",
                        std::vector<uint8_t>(static_cast<size_t>(i) * 9, uint8_t(i))});
    }
    return list;
}

TEST_F(AllocationFailure, KavrelFailsCleanlyOnEveryAllocation) {
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    // Both archive layouts are swept, each with a freshly written archive.pak and a freshly loaded
    // plug-in.
    for (const bool plain : {false, true}) {
        const std::vector<uint8_t> archive =
            plain ? authoring::writePlainPak(members()) : authoring::writeScrambledPak(members());
        const std::string path = dir.write("archive.pak", archive);
        test::LoadedPlugin plugin("kavrel");
        const test::AllocationHooks hooks(plugin);
        const auto isSupported = plugin.get<IsSupportedFn>("IsSupported");
        const auto getArchiveInfo = plugin.get<GetArchiveInfoFn>("GetArchiveInfo");
        const auto getFileInfo = plugin.get<GetFileInfoFn>("GetFileInfo");
        const auto getFile = plugin.get<GetFileFn>("GetFile");
        // Checked before any failure is armed, so the sweep starts from an archive the plug-in
        // accepts.
        ASSERT_EQ(isSupported("archive.pak", reinterpret_cast<uintptr_t>(archive.data())),
                  VANTOR_SUPPORTED);

        // Shared between the lookups, which fill it, and `extract`, which reads its position and
        // size, so each GetFile case depends on its `before` lookup having run.
        FileInfoRecord record{};
        auto lookUp = [&](const char* name) {
            return CallOutcome{getFileInfo(path.c_str(), 0, name, 0, &record), false};
        };
        // GetFile writes the handle into the address it is given; a handle that comes back is
        // copied and freed at once so it does not count as a live block.
        auto toMemory = [&](const char* src, intptr_t len, unsigned inputKind) {
            HLOCAL handle = nullptr;
            const int result = getFile(src, len, reinterpret_cast<char*>(&handle),
                                       inputKind | VANTOR_OUTPUT_MEMORY, nullptr, 0);
            if (handle != nullptr) plugin.take(handle);
            return CallOutcome{result, handle != nullptr};
        };
        // Whatever the call created is noted and then removed, so each turn starts from an empty
        // folder and the check for no created file stays meaningful.
        auto toFolder = [&](const char* src, intptr_t len, unsigned inputKind) {
            std::string dest = out.string() + "/";
            const int result = getFile(src, len, dest.data(), inputKind, nullptr, 0);
            const bool created = !fs::is_empty(out);
            for (const auto& file : fs::directory_iterator(out)) fs::remove(file.path());
            return CallOutcome{result, created};
        };
        enum class Extraction { archiveToMemory, archiveToFolder, memoryToMemory, memoryToFolder };
        auto extract = [&](Extraction how) {
            // The member's bytes inside the in-memory archive; archive input passes the path with
            // the member's position as the length, memory input passes those bytes with the
            // member's size.
            const auto* stored = reinterpret_cast<const char*>(archive.data()) + record.position;
            switch (how) {
                case Extraction::archiveToMemory:
                    return toMemory(path.c_str(), record.position, VANTOR_INPUT_FILE);
                case Extraction::archiveToFolder:
                    return toFolder(path.c_str(), record.position, VANTOR_INPUT_FILE);
                case Extraction::memoryToMemory:
                    return toMemory(stored, record.size, VANTOR_INPUT_MEMORY);
                case Extraction::memoryToFolder:
                    return toFolder(stored, record.size, VANTOR_INPUT_MEMORY);
            }
            // Reached only for a value outside the enumeration, and then reports failure.
            return CallOutcome{VANTOR_FAILED, false};
        };
        // `name` is copied into the returned action because the parameter ends when lookUpPart
        // returns, long before the sweep runs the action.
        auto lookUpPart = [&](const char* name) { return [&, name] { lookUp(name); }; };
        const std::string layout = plain ? "plain, " : "scrambled, ";
        // GetArchiveInfo must make at least 2 allocations and every other call at least 1; the
        // last case extracts the zero-byte PART0.BIN.
        const CallCase cases[] = {
            {layout + "GetArchiveInfo",
             [&] {
                 HLOCAL handle = nullptr;
                 const int result = getArchiveInfo(path.c_str(), 0, 0, &handle);
                 if (handle != nullptr) plugin.take(handle);
                 return CallOutcome{result, handle != nullptr};
             },
             2},
            // The directory's block alone: no listing is built for a lookup.
            {layout + "GetFileInfo", [&] { return lookUp("PART5.BIN"); }, 1},
            {layout + "GetFile from the archive to memory",
             [&] { return extract(Extraction::archiveToMemory); }, 1, lookUpPart("PART5.BIN")},
            {layout + "GetFile from the archive to a folder",
             [&] { return extract(Extraction::archiveToFolder); }, 1, lookUpPart("PART5.BIN")},
            {layout + "GetFile from memory to memory",
             [&] { return extract(Extraction::memoryToMemory); }, 1, lookUpPart("PART5.BIN")},
            {layout + "GetFile from memory to a folder",
             [&] { return extract(Extraction::memoryToFolder); }, 1, lookUpPart("PART5.BIN")},
            {layout + "GetFile of an empty member to memory",
             [&] { return extract(Extraction::archiveToMemory); }, 1, lookUpPart("PART0.BIN")},
        };
        for (const CallCase& c : cases) failEachAllocationInTurn(plugin, hooks, c);
    }
}

}  // namespace
}  // namespace vantor
