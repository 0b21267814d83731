/*
 * Presents an Archive's members as a flat list of named files, with a PNG rendering of each
 * picture member when pngLevel is not negative. It serves each file's bytes through a cache
 * bounded by size. The constructor settles every name through one OutputNames, members before
 * PNGs, and notes each member left out or renamed. byName_ maps each name to its index in files_.
 * bytesOf returns held bytes, or makes them by extracting and, for PNGs, by decoding and
 * re-encoding. hold keeps recently read entries within kCacheBytes. A PNG's size stays unknown
 * until bytesOf has made it.
 */
#include "host/archive_folder.h"

#include "host/failure.h"
#include "host/file_header.h"
#include "host/member_file_name.h"
#include "host/output_names.h"
#include "host/picture.h"
#include "host/png_codec.h"
#include "host/recognition.h"

namespace vantor::host {

namespace {

// The picture filter for a member, found from its bytes; none when it is no
// picture or cannot be extracted (reading its file then says why).
const Plugin* pictureFilterOf(const Session& session, const Archive& archive,
                              const ArchiveMember& member) {
    // Catching std::exception covers a failed extraction as well as recognition, so such a member
    // is still listed under its own name but gets no PNG.
    try {
        return recogniseBytes(session.plugins, PluginKind::picture, member.name,
                              archive.extractToMemory(member));
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

// Names are settled as `extract` settles them: every member's own name
// first, in archive order, then the PNG names, which give way to them.
ArchiveFolder::ArchiveFolder(const Session& session, const Archive& archive,
                             const std::filesystem::path& folder, int pngLevel)
    : archive_(archive), pngLevel_(pngLevel) {
    // One OutputNames spans both passes, so a PNG name is claimed against every member name
    // already taken.
    OutputNames names;
    auto add = [&](const ArchiveMember& member, const Plugin* filter,
                   const std::vector<std::string>& wanted) {
        const OutputName claimed = names.claim(folder, wanted, archive.describe(member));
        if (claimed.renamed) notes_.push_back(*claimed.renamed);
        // The pointer is into archive.members(), so the Archive must outlive this folder and keep
        // its member list unchanged.
        FolderFile file{claimed.path.filename().string(), &member, filter, std::nullopt};
        if (filter == nullptr) file.size = member.size;
        // The index is taken before push_back, so it is the new file's position in files_.
        byName_.emplace(file.name, files_.size());
        files_.push_back(std::move(file));
    };
    std::vector<const ArchiveMember*> shown;
    for (const ArchiveMember& member : archive.members()) {
        // A member whose name cannot be a file name is left out of both passes, not just renamed.
        if (const char* refusal = whyNoFileUnderName(member.name)) {
            notes_.push_back(archive.describe(member) + ": " + refusal + ", not shown");
            continue;
        }
        shown.push_back(&member);
        add(member, nullptr, {member.name});
    }
    if (pngLevel < 0) return;
    for (const ArchiveMember* member : shown) {
        const Plugin* filter = pictureFilterOf(session, archive, *member);
        if (filter == nullptr) continue;
        // For "TITLE.LFG" the candidates are "TITLE.png" and then "TITLE.LFG.png".
        add(*member, filter,
            {std::filesystem::path(member->name).stem().string() + ".png", member->name + ".png"});
    }
}

FolderFile* ArchiveFolder::find(const std::string& name) {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : &files_[found->second];
}

uint64_t ArchiveFolder::sizeOf(FolderFile& file) {
    // An unknown size is found by making the file, which also caches its bytes.
    if (!file.size) file.size = bytesOf(file)->size();
    return *file.size;
}

std::shared_ptr<const std::vector<uint8_t>> ArchiveFolder::bytesOf(FolderFile& file) {
    // On a hit, splice moves the entry to the front without copying, which marks it most recently
    // read.
    for (auto at = held_.begin(); at != held_.end(); ++at) {
        if (at->first != file.name) continue;
        held_.splice(held_.begin(), held_, at);
        return held_.front().second;
    }
    std::shared_ptr<const std::vector<uint8_t>> bytes = make(file);
    file.size = bytes->size();
    hold(file.name, bytes);
    return bytes;
}

// The PNG is made as `convert` makes it from the member's own file.
std::shared_ptr<const std::vector<uint8_t>> ArchiveFolder::make(const FolderFile& file) {
    std::vector<uint8_t> stored = archive_.extractToMemory(*file.member);
    if (file.pngFilter == nullptr) {
        return std::make_shared<const std::vector<uint8_t>>(std::move(stored));
    }
    const Plugin& filter = *file.pngFilter;
    const Picture picture = decodePictureBytes(filter, stored, archive_.describe(*file.member));
    return std::make_shared<const std::vector<uint8_t>>(
        encodePng(picture, pngLevel_,
                  originOf(picture, filter.formatName(), pictureScanOrder(filter, stored))));
}

void ArchiveFolder::hold(const std::string& name,
                         std::shared_ptr<const std::vector<uint8_t>> bytes) {
    heldBytes_ += bytes->size();
    held_.emplace_front(name, std::move(bytes));
    // Entries are dropped from the back until the total fits, but the newest is always kept, even
    // when it alone exceeds the limit. Callers still holding a dropped shared_ptr keep its bytes
    // alive. For example, holding 250 MiB and adding 10 MiB evicts old entries until at most 256
    // MiB remain.
    while (heldBytes_ > kCacheBytes && held_.size() > 1) {
        heldBytes_ -= held_.back().second->size();
        held_.pop_back();
    }
}

}  // namespace vantor::host
