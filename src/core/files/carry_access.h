#pragma once

// Who may use an agent's file stays as it was when the file is replaced: the
// new file takes the old one's owner, group, permission bits, POSIX access
// list and the user's own extended attributes. Not for this program's state
// files, which `write_atomic` keeps owner-only on purpose.

#include <filesystem>

#include <sys/stat.h>

#include "core/files/temporary_file.h"
#include "util/result/result.h"

namespace quv::core {

// Gives `file` the access of the regular file `replaced` whose status is
// `status`:
// - its owner and group where the process may set them: the superuser (a
//   user's file edited under sudo) keeps both, so that the agent can still
//   write its file; a user keeps a group they belong to;
// - its permission bits (not the set-id and sticky bits) and its POSIX access
//   list, carried whole;
// - its `user.*` extended attributes, where the file system takes them.
// Access is never wider than before. Where the group cannot be set, the
// user's own group gets no access that everybody else lacked. Where the
// access list cannot be carried (the new file could not take the old one's
// group, or the file system refuses it), the people it names lose their access
// and the owning group keeps only its own entry's, within the list's mask. A
// list that the new file took from its folder's default list at its creation
// never stays: the old file's takes its place, or it goes.
// The attributes are read by the replaced file's name; should another file
// stand there by now, the replacement finds out before the new file stays.
[[nodiscard]] Status carry_access(
    const TemporaryFile& file, const std::filesystem::path& replaced, const struct stat& status);

} // namespace quv::core
