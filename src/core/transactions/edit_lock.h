#pragma once

// Keeps two processes of this application from interleaving their edits of
// one agent configuration file, whatever their state folders: each edit holds
// an exclusive lock on a file named after the agent file's real path, in the
// user's runtime folder, from the first read to the rename.

#include <filesystem>
#include <optional>

#include "core/agents/machine.h"
#include "core/files/file_bytes.h"
#include "core/files/file_descriptor.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// The lock is held while the answer lives. Waits a few seconds for another
// process's edit to end, then gives up with "Another QUV skills process is
// editing the file. Try again.".
[[nodiscard]] Result<FileDescriptor> lock_for_edit(const Machine& machine, const std::filesystem::path& file);

// An agent file as an edit starts from it: read under the edit lock, which
// stays held until the edit has written (or given up).
struct LockedRead {
    FileDescriptor lock;
    std::optional<FileBytes> bytes; // none: the file does not exist
};

// Takes the lock, then reads the file with `read_optional_bytes`.
[[nodiscard]] Result<LockedRead> read_for_edit(const Machine& machine, const std::filesystem::path& file);

// The folder that holds the lock files: `$XDG_RUNTIME_DIR` when it is an
// absolute path, else the home's cache folder.
[[nodiscard]] std::filesystem::path edit_lock_folder(const Machine& machine);

} // namespace quv::core::transactions
