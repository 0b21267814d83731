// What kavrel remembers between calls. There is one per loaded plug-in, all
// zero at load and guarded by no lock: hosts call IsSupported, then
// GetArchiveInfo or GetFileInfo, then GetFileInfo, then GetFile, one call at a
// time, and each step relies on what the earlier ones left here.
#pragma once

#include "pak/archive_key.h"
#include "pak/directory_cache.h"
#include "vantor/plugin_api.h"

namespace vantor::pak {

struct ArchiveState {
    bool plain;                 // the layout the last recognition call found
    ArchiveKey key;             // of the last scrambled archive listed
    FileInfoRecord lastRecord;  // of the last lookup; all zero when it missed or failed
    DirectoryCache directory;   // read by the last lookup (directory_cache.h)
};

}  // namespace vantor::pak
