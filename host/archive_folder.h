// An archive seen as a flat folder of files: its members under the names
// `extract` writes them, and with PNGs on, each picture member also as the
// PNG `extract --png` would write, made on first need. The mounted folder
// reads through this; it knows nothing of FUSE.
//
// Not thread-safe: the archive plug-in's calls must come one at a time, in
// the order listing, lookup, extraction, so the caller serialises every call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/archive.h"
#include "host/commands/commands.h"

namespace vantor::host {

struct FolderFile {
    std::string name;
    const ArchiveMember* member = nullptr;
    // Set for the PNG of a picture member: the filter that decodes it.
    const Plugin* pngFilter = nullptr;
    // A PNG's size is known once it is made.
    std::optional<uint64_t> size;
};

class ArchiveFolder {
public:
    // Every member's bytes and PNGs held at once, at most; the member read
    // longest ago goes first. A member is 64 MiB at most, so the largest
    // still fits whole, and a reader taking 4 KiB at a time extracts it once.
    static constexpr uint64_t kCacheBytes = 256ull << 20;

    // `pngLevel` < 0: no PNGs. Recognising pictures extracts every member
    // once, here. `folder` is where it will be mounted (for how names that
    // differ only in case are told apart).
    ArchiveFolder(const Session& session, const Archive& archive,
                  const std::filesystem::path& folder, int pngLevel);

    const std::vector<FolderFile>& files() const { return files_; }
    // One line for each member left out or shown under another name.
    const std::vector<std::string>& notes() const { return notes_; }

    FolderFile* find(const std::string& name);
    // Converts a PNG not yet made. Throws Failure when it cannot be read.
    uint64_t sizeOf(FolderFile& file);
    // The file's bytes, extracted or converted unless held. Throws Failure.
    std::shared_ptr<const std::vector<uint8_t>> bytesOf(FolderFile& file);

private:
    std::shared_ptr<const std::vector<uint8_t>> make(const FolderFile& file);
    void hold(const std::string& name, std::shared_ptr<const std::vector<uint8_t>> bytes);

    const Archive& archive_;
    int pngLevel_;
    std::vector<FolderFile> files_;
    std::map<std::string, size_t> byName_;
    std::vector<std::string> notes_;

    // Most recently read first.
    std::list<std::pair<std::string, std::shared_ptr<const std::vector<uint8_t>>>> held_;
    uint64_t heldBytes_ = 0;
};

}  // namespace vantor::host
