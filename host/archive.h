// An archive read through an archive extractor, in the order its calls
// require: recognise, list, then for each member look it up and extract it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/plugin.h"

namespace vantor::host {

struct ArchiveMember {
    std::string name;
    uint32_t position = 0;
    uint32_t size = 0;
};

// What to do when the listing does not fit the file: a PAK member outside
// the data area, or a name its layout cannot hold.
enum class DamagedArchive {
    refuse,    // throw, naming how many members are damaged
    setAside,  // keep the sound members; damage() says what was left out
};

class Archive {
public:
    // Recognises the file with the plug-in (IsSupported on an open handle),
    // which fixes the plug-in's idea of the layout, lists the members and
    // checks the listing against the file. Messages call it `name` (by
    // default its path).
    Archive(const Plugin& plugin, const std::filesystem::path& file,
            DamagedArchive damaged = DamagedArchive::refuse, const std::string& name = {});

    const Plugin& plugin() const { return plugin_; }
    const std::filesystem::path& file() const { return file_; }
    const std::string& name() const { return name_; }
    // The sound members only.
    const std::vector<ArchiveMember>& members() const { return members_; }
    // The problem with the members set aside, if any.
    const std::optional<std::string>& damage() const { return damage_; }

    // GetFileInfo then GetFile with memory output. The host writes every
    // member itself: the plug-in's file output joins folder and name under a
    // short path limit and leaves a partial file when the disk fills.
    std::vector<uint8_t> extractToMemory(const ArchiveMember& member) const;

    // "ARCHIVE: MEMBER" for messages, the member name made printable.
    std::string describe(const ArchiveMember& member) const;

private:
    void setAsideDamagedMembers(DamagedArchive damaged);

    // GetFileInfo: makes `member` the one GetFile extracts.
    FileInfoRecord lookUp(const ArchiveMember& member) const;

    const Plugin& plugin_;
    std::filesystem::path file_;
    std::string name_;
    uintmax_t fileSize_ = 0;
    std::vector<ArchiveMember> members_;
    std::optional<std::string> damage_;
};

}  // namespace vantor::host
