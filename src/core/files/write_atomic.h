#pragma once

// The only way state and agent configuration files are written: a reader, a
// crash or a second writer sees either the old file or the new one.

#include <filesystem>
#include <functional>
#include <string_view>

#include "util/result/result.h"

namespace quv::core {

// Stores the bytes unchanged at an absolute target path. Refuses a path on
// which a symbolic link not owned by the superuser lies, creates missing
// parent folders, writes a new owner-only temporary file beside the target,
// flushes it to the device, renames it over the target and flushes the
// folder. After a failure the target is unchanged and no temporary file
// remains.
//
// `before_rename`, when given, runs after the new bytes are flushed and right
// before the rename, so that a check of the target's current content leaves
// the smallest window for another program's write; its failure is returned
// and the target is left alone.
[[nodiscard]] Status write_atomic(const std::filesystem::path& target, std::string_view bytes,
    const std::function<Status()>& before_rename = {});

// Removes the temporary files of `write_atomic` that a process ended by a
// crash or a kill left directly in `folder` (subfolders are not entered).
// The start-up calls it for each folder that this program's atomic writes go
// to, and only for those: elsewhere a file of that naming may be the user's.
// Only the caller that holds the folder's single-instance lock may call it,
// since no other writer can then be at work. Best effort: what cannot be
// read or removed stays.
void remove_leftover_temporaries(const std::filesystem::path& folder);

} // namespace quv::core
