// Listing a PAK archive and looking one member up by name.
#pragma once

#include "frame/input_kind.h"
#include "frame/movable_block.h"
#include "frame/status.h"
#include "pak/archive_state.h"

namespace vantor::pak {

// Both take a defined input kind: the exports refuse the others before they
// get here.

// A zero-filled block of M + 1 FileInfoRecords: the members in directory
// order, then an all-zero record that ends the list. Archives are read from
// the start of a file only: len must be 0, and memory input is refused since
// the data's length, which locates a scrambled directory, is not given. For a
// scrambled archive this renews state.key. Reads the directory afresh and
// forgets the one the lookups kept (pak/directory_cache.h).
Status buildListing(ArchiveState& state, const char* buf, intptr_t len, InputKind kind,
                    MovableBlock& listing);

// Copies the record of the first member named exactly `name` (or an all-zero
// record when none is) to record and to state.lastRecord, for GetFile. Reads
// the directory as buildListing does, renewing state.key alike, unless the
// lookup before read it from the same archive: the directory is then taken
// from state.directory.
// Names of kPathBytes characters or more are tooLarge. On failure neither
// record is touched: GetFileInfo clears state.lastRecord before it calls.
Status lookUpMember(ArchiveState& state, const char* buf, intptr_t len, const char* name,
                    InputKind kind, FileInfoRecord& record);

}  // namespace vantor::pak
