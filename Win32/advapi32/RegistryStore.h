// The registry's store: the one tree of the machine, kept in step with the machine folder's
// registry.reg (a text file of our own, described in RegistryFile.h).
//
// Every process of the machine shares it:
// - Before each call the file is compared with the copy in memory (device, inode, size, change
//   times) and read again when it changed. The file last read stays open, so its inode cannot be
//   reused by a newer file and mistaken for it.
// - A change runs under an exclusive flock on registry.lock: re-read, change, write the whole tree
//   to a temporary file in the same folder, fsync it, rename it over registry.reg. Readers see the
//   old file or the new one, never half of one, and no change of another process is lost.
// - A change that cannot be written is undone and the call fails with ERROR_CANTWRITE; a change of
//   a read-only registry.reg is undone and fails with ERROR_ACCESS_DENIED, the file left as it is.
// - A rewrite keeps the file's permission bits, and removes the temporaries that writers killed
//   mid-write left behind.
// - A file with lines that cannot be read still loads; the first rewrite keeps the old text as
//   registry.reg.damaged.
#pragma once

#include <functional>

#include "../WinTypes.h"
#include "RegistryFile.h"

namespace w32::reg {

// Runs `read` on the tree brought up to date with the file, under the store's lock. Its result,
// or ERROR_CANTREAD when the file could not be read.
LONG StoreRead(const std::function<LONG(Tree& tree)>& read);
// Runs one change under the file lock. `change` returns a Windows result and sets `changed` when
// the tree must be written; a failed change or write restores the tree as it was.
LONG StoreChange(const std::function<LONG(Tree& tree, bool& changed)>& change);

}  // namespace w32::reg
