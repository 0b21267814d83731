/*
 * Opens an archive through an archive plug-in and extracts its members into memory. The
 * constructor reads the file's size, has the plug-in recognise the file, and copies the plug-in's
 * listing block into member records. For PAK archives it then checks each record against the file
 * and either throws or keeps only the sound members. Extraction first runs lookUp, which asks the
 * plug-in for the member's record by name and checks it against the listing. It then asks for the
 * bytes at that record's position. Each plug-in call takes the path from pluginPath, and each
 * failure is a Failure naming the archive or the member.
 */
#include "host/archive.h"

#include <cstring>

#include "frame/format_limits.h"
#include "host/archive_soundness.h"
#include "host/failure.h"
#include "host/handed_block.h"
#include "host/member_file_name.h"
#include "host/recognition.h"
#include "host/windows_path.h"

namespace vantor::host {

namespace {

// The name array need not end in a zero byte; strnlen stops at the array's size, so a full-length
// name is taken whole without reading past it.
std::string recordName(const FileInfoRecord& record) {
    return std::string(record.fileName, strnlen(record.fileName, sizeof record.fileName));
}

}  // namespace

Archive::Archive(const Plugin& plugin, const std::filesystem::path& file, DamagedArchive damaged,
                 const std::string& name)
    : plugin_(plugin), file_(file), name_(name.empty() ? file.string() : name) {
    const std::string path = pluginPath(file);
    std::error_code error;
    // With an error_code, file_size reports a missing or unreadable file without throwing, so the
    // problem is turned into a Failure that names the archive.
    fileSize_ = std::filesystem::file_size(file, error);
    if (error) throw Failure(name_, "cannot read: " + error.message());
    if (!fileIsSupported(plugin, file)) {
        throw Failure(name_, "not an archive " + plugin.name() + " can read");
    }

    HLOCAL listingHandle = nullptr;
    const int result = plugin.getArchiveInfo(path.c_str(), 0, VANTOR_INPUT_FILE, &listingHandle);
    // On a failed call the handle is ignored and null is wrapped, so only a block from a
    // successful call is given back through the plug-in's block functions.
    HandedBlock listing(plugin.blocks, result == 0 ? listingHandle : nullptr);
    if (result != 0) throw Failure(name_, "corrupt " + plugin.formatName() + " archive");

    // Records until one that starts with a zero byte, or the block's end.
    const auto bytes = listing.bytes();
    // Records are copied out with memcpy rather than cast in place. A partial record at the
    // block's end is dropped: a block of 2.5 records yields two.
    for (size_t at = 0; at + sizeof(FileInfoRecord) <= bytes.size(); at += sizeof(FileInfoRecord)) {
        FileInfoRecord record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        if (record.method[0] == '\0') break;
        members_.push_back(ArchiveMember{recordName(record), record.position, record.size});
    }
    // This runs only after the whole listing is read, because the PAK data area depends on how
    // many members were listed.
    setAsideDamagedMembers(damaged);
}

void Archive::setAsideDamagedMembers(DamagedArchive damaged) {
    // Only PAK listings are checked; other formats keep every listed member and damage_ stays
    // empty.
    if (plugin_.formatName() != "PAK") return;
    const PakLayout layout = pakLayoutOf(file_);
    std::vector<MemberSoundness> checked;
    for (const ArchiveMember& member : members_) {
        // The full listing's count is passed even for damaged members, since every listed entry
        // takes directory space.
        checked.push_back(checkPakMember(layout, member, members_.size(), fileSize_));
    }
    damage_ = describePakDamage(checked);
    if (!damage_) return;
    // With refuse, the throw comes before members_ changes; with setAside, checked[i] lines up
    // with members_[i], so the sound members keep their order.
    if (damaged == DamagedArchive::refuse) throw Failure(name_, *damage_);
    std::vector<ArchiveMember> sound;
    for (size_t i = 0; i < members_.size(); ++i) {
        if (checked[i].sound()) sound.push_back(members_[i]);
    }
    members_ = std::move(sound);
}

std::string Archive::describe(const ArchiveMember& member) const {
    return name_ + ": " + printableMemberName(member.name);
}

FileInfoRecord Archive::lookUp(const ArchiveMember& member) const {
    // The sum is widened to 64 bits so it cannot wrap: position 0xFFFFFF00 plus size 0x200 would
    // give 0x100 in 32 bits.
    if (uint64_t{member.position} + member.size > fileSize_) {
        throw Failure(describe(member), "runs past the end of the archive");
    }
    // The plug-in refuses these without saying why.
    if (member.size > limits::kMaxMemberBytes) {
        throw Failure(describe(member), "larger than the 64 MiB limit");
    }
    FileInfoRecord record{};
    const std::string path = pluginPath(file_);
    if (plugin_.getFileInfo(path.c_str(), 0, member.name.c_str(), VANTOR_INPUT_FILE, &record) !=
            0 ||
        recordName(record) != member.name) {
        throw Failure(describe(member), "the archive plug-in cannot find this member");
    }
    // When two members share a name, the record found by that name has another position, so this
    // member is refused rather than yielding the other's bytes.
    if (record.position != member.position) {
        throw Failure(describe(member), "an earlier member has the same name");
    }
    return record;
}

std::vector<uint8_t> Archive::extractToMemory(const ArchiveMember& member) const {
    const FileInfoRecord record = lookUp(member);
    HLOCAL handle = nullptr;
    const std::string path = pluginPath(file_);
    const int result =
        plugin_.getFile(path.c_str(), record.position, reinterpret_cast<char*>(&handle),
                        VANTOR_INPUT_FILE | VANTOR_OUTPUT_MEMORY, nullptr, 0);
    HandedBlock block(plugin_.blocks, result == 0 ? handle : nullptr);
    if (result != 0) throw Failure(describe(member), "the archive plug-in could not extract it");
    // The handed block must match the listed size exactly, or the bytes are refused.
    if (block.bytes().size() != member.size) {
        throw Failure(describe(member), "the archive plug-in handed back the wrong size");
    }
    return std::vector<uint8_t>(block.bytes().begin(), block.bytes().end());
}

}  // namespace vantor::host
