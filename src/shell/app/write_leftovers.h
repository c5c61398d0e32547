#pragma once

// What a write cut off by a crash or a kill leaves behind: the temporary
// files of `core::write_atomic` in the folders of the state folder that this
// program's atomic writes go to.

#include <filesystem>
#include <vector>

namespace quv::shell {

// The state folder itself and its subfolders that hold this program's own
// atomically written files. Never a folder that holds anything of the user's:
// not `disabled`, where switched-off skills keep the user's files, nor the
// web view's own data.
[[nodiscard]] std::vector<std::filesystem::path> own_write_folders(const std::filesystem::path& state);

// Removes those temporary files from `own_write_folders`. Only the holder of
// the state folder's single-instance lock may call it, before anything of
// its own writes there.
void remove_write_leftovers(const std::filesystem::path& state);

} // namespace quv::shell
