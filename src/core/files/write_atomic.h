#pragma once

// The only way state files are written: a reader, a crash or a second writer
// sees either the old file or the new one. Files that belong to someone else
// (an agent's configuration) are replaced through `replace_unchanged`
// instead, which keeps their owner and access and never lands over their
// owner's write.

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/files/temporary_file.h"
#include "util/result/result.h"

namespace quv::core {

// Stores the bytes unchanged at an absolute target path. Refuses a path on
// which a symbolic link not owned by the superuser lies, makes missing
// parent folders (`make_folders`), writes a new owner-only temporary file
// beside the target, owned as its folder is (`take_folder_owner`), flushes it
// to the device, renames it over the target and flushes the folder. The new
// file stays owner-only whatever the mode of the one it replaced, so that a
// state file holding a secret is never loosened by an older copy's wider
// mode. After a failure the target is unchanged and no
// temporary file remains.
[[nodiscard]] Status write_atomic(const std::filesystem::path& target, std::string_view bytes);

// `write_atomic` in two steps, for bytes that are written while other work
// goes on, before the name they take is known: `create` writes them into a
// new owner-only temporary file in `folder` (which must exist and have
// passed the path rules) and flushes it to the device; `commit` renames it to
// `target` (in that folder, or another one of the same file system) and
// flushes the target's folder. A file never committed is removed when the
// object goes.
class StagedWrite {
public:
    [[nodiscard]] static Result<StagedWrite> create(
        const std::filesystem::path& folder, std::string_view bytes);

    [[nodiscard]] Status commit(const std::filesystem::path& target);

private:
    explicit StagedWrite(std::unique_ptr<TemporaryFile> file)
        : m_file(std::move(file))
    {
    }

    std::unique_ptr<TemporaryFile> m_file;
};

// Removes the temporary files of `write_atomic` that a process ended by a
// crash or a kill left directly in `folder` (subfolders are not entered).
// The start-up calls it for each folder that this program's atomic writes go
// to, and only for those: elsewhere a file of that naming may be the user's.
// Only the caller that holds the folder's single-instance lock may call it,
// since no other writer can then be at work. Best effort: what cannot be
// read or removed stays.
void remove_leftover_temporaries(const std::filesystem::path& folder);

} // namespace quv::core
