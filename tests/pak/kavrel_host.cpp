/*
 * Wraps kavrel's exports the way a host calls them, so tests can drive recognition, listing,
 * lookup and extraction with plain vectors and strings. Every call except recognise goes through
 * plugin.answer, whose result is the Answer the tests compare, and any block handed out through an
 * HLOCAL becomes a byte vector through plugin.take. list and extract start their handle at null,
 * so that after a failed call they can check that no block was handed out. nameOf and isAllZero
 * read FileInfoRecords for the tests' comparisons.
 */
#include "tests/pak/kavrel_host.h"

#include <algorithm>
#include <cstring>

namespace vantor::test {

namespace {

constexpr unsigned kMemoryOutput = VANTOR_OUTPUT_MEMORY;

}  // namespace

// A file shorter than VANTOR_HEAD_BYTES is zero-padded: a 64-byte file is copied whole and the
// rest of the buffer stays 0. The buffer's address goes in as the handle-sized argument, under a
// fixed file name.
int KavrelHost::recognise(std::span<const uint8_t> file) const {
    std::vector<uint8_t> head(VANTOR_HEAD_BYTES, 0);
    std::copy_n(file.begin(), std::min(file.size(), head.size()), head.begin());
    return isSupported("archive.pak", reinterpret_cast<uintptr_t>(head.data()));
}

std::optional<std::vector<FileInfoRecord>> KavrelHost::list(const std::string& path, intptr_t len,
                                                            unsigned flag) const {
    HLOCAL handle = nullptr;
    if (plugin.answer([&] { return getArchiveInfo(path.c_str(), len, flag, &handle); }) !=
        kAccepted) {
        EXPECT_EQ(handle, nullptr) << "a failed listing handed out a block";
        return std::nullopt;
    }
    const std::vector<uint8_t> block = plugin.take(handle);
    EXPECT_EQ(block.size() % sizeof(FileInfoRecord), 0u);
    std::vector<FileInfoRecord> records(block.size() / sizeof(FileInfoRecord));
    // memcpy runs only on a non-empty block, since an empty vector's data() need not be a usable
    // pointer.
    if (!records.empty()) std::memcpy(records.data(), block.data(), block.size());
    EXPECT_FALSE(records.empty());
    // An empty block returns an empty vector here, rather than popping a record that isn't there.
    if (records.empty()) return records;
    EXPECT_TRUE(isAllZero(records.back())) << "the listing does not end in an all-zero record";
    // Drops the all-zero end record checked above, so callers see members only.
    records.pop_back();
    return records;
}

Answer KavrelHost::lookUp(const std::string& path, const std::string& name, FileInfoRecord& record,
                          unsigned flag) const {
    return plugin.answer([&] { return getFileInfo(path.c_str(), 0, name.c_str(), flag, &record); });
}

std::optional<std::vector<uint8_t>> KavrelHost::extract(const std::string& path,
                                                        intptr_t position) const {
    HLOCAL handle = nullptr;
    // With memory output, dest is where GetFile stores the handle of the block it allocates.
    if (plugin.answer([&] {
            return getFile(path.c_str(), position, reinterpret_cast<char*>(&handle), kMemoryOutput,
                           nullptr, 0);
        }) != kAccepted) {
        EXPECT_EQ(handle, nullptr) << "a failed extraction handed out a block";
        return std::nullopt;
    }
    return plugin.take(handle);
}

Answer KavrelHost::extractInto(const std::string& path, intptr_t position,
                               const std::string& folder) const {
    // The folder is copied because GetFile takes it as a writable char*.
    std::string dest = folder;
    return plugin.answer(
        [&] { return getFile(path.c_str(), position, dest.data(), 0, nullptr, 0); });
}

std::string nameOf(const FileInfoRecord& record) {
    // strnlen bounds the name by the field, so a name that fills the field without a terminator is
    // still read.
    return std::string(record.fileName, strnlen(record.fileName, sizeof record.fileName));
}

bool isAllZero(const FileInfoRecord& record) {
    // The bytes are compared raw, padding included, so the record counts as zero only if every one
    // of its bytes is.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::all_of(bytes, bytes + sizeof record, [](uint8_t b) { return b == 0; });
}

}  // namespace vantor::test
