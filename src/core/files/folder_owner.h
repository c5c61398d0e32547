#pragma once

// What this program makes in a folder belongs to whoever owns that folder. A
// run under sudo that keeps the user's HOME makes the agents' folders and
// files, the skill folders and the state folder's contents in the user's
// tree; they stay the user's, so that the agents and the next run as the user
// can still read and write them. A run of the user's own in the user's own
// folders leaves what it makes as the system makes it.
//
// Files that replace an existing one take that file's owner instead
// (`carry_access`).

#include <filesystem>
#include <optional>

#include <sys/types.h>

#include "util/result/result.h"

namespace quv::core {

struct Owner {
    uid_t user;
    gid_t group;
};

// Whom what is made in `folder` belongs to: the folder's owner and group, or
// in a sticky folder that everyone may write into those of the home folder
// (the process's `HOME`). None when the folder, or the home folder it
// defers to, cannot be examined.
[[nodiscard]] std::optional<Owner> owner_for(const std::filesystem::path& folder);

// Gives the open file or folder `fd`, just made in `folder`, the owner and
// group that `owner_for` tells when they are another user's and the process
// may set them (the superuser). Best effort: a folder that cannot be
// examined, or an owner that cannot be given, leaves it as it was made.
void take_folder_owner(int fd, const std::filesystem::path& folder);

// Makes one folder in a folder that exists, with `mode` before the process's
// file-creation mask, taking the owner and group of the folder it is made in
// as `take_folder_owner` tells. False when the name is taken already. A
// device without room left is told as `no_room_text` of the folder it is
// made in, another failure as the system's text.
[[nodiscard]] Result<bool> make_folder(const std::filesystem::path& folder, mode_t mode = 0777);

// Makes a folder and its missing ancestors, from the top down, each as
// `make_folder` does; so every folder made takes the owner and group of the
// nearest one that already existed (of the home folder, when that one is a
// sticky folder that everyone may write into). The folder itself gets `mode`, the
// ancestors 0777, both before the file-creation mask. A folder that exists
// stays as it is; a file in the way fails with the system's text for it.
[[nodiscard]] Status make_folders(const std::filesystem::path& folder, mode_t mode = 0777);

} // namespace quv::core
