#pragma once

// The only way state files are written: a reader, a crash or a second writer
// sees either the old file or the new one. Files that belong to someone else
// (an agent's configuration) are replaced through `replace_unchanged`
// instead, which keeps their owner and access and never lands over their
// owner's write.

#include <filesystem>
#include <string_view>

#include "util/result/result.h"

namespace quv::core {

// Stores the bytes unchanged at an absolute target path. Refuses a path on
// which a symbolic link not owned by the superuser lies, creates missing
// parent folders, writes a new owner-only temporary file beside the target,
// flushes it to the device, renames it over the target and flushes the
// folder. The new file stays owner-only whatever the mode of the one it
// replaced, so that a state file holding a secret is never loosened by an
// older copy's wider mode. After a failure the target is unchanged and no
// temporary file remains.
[[nodiscard]] Status write_atomic(const std::filesystem::path& target, std::string_view bytes);

// Removes the temporary files of `write_atomic` that a process ended by a
// crash or a kill left directly in `folder` (subfolders are not entered).
// The start-up calls it for each folder that this program's atomic writes go
// to, and only for those: elsewhere a file of that naming may be the user's.
// Only the caller that holds the folder's single-instance lock may call it,
// since no other writer can then be at work. Best effort: what cannot be
// read or removed stays.
void remove_leftover_temporaries(const std::filesystem::path& folder);

} // namespace quv::core
