#pragma once

// The one door for renames with a promise about what stands at the target:
// a rename that never replaces it, and an exchange of two names in one step.
// Where the kernel and the file system give renameat2's flags, the flag keeps
// the promise. Many homes live where they are refused: the Linux NFS client
// refuses every flag, and a FUSE file system refuses them unless it
// implements a rename with flags (bindfs, for one, does not). There a rename that
// must not replace its target keeps the promise by other means; an exchange
// has no such means, and its refusal is told to the caller, who decides.
//
// Not for a rename that may replace its target (a write that checked what it
// replaces): that is a plain rename, which every file system gives.

#include <filesystem>

namespace quv::core {

// Whether the error of a flagged rename tells that the kernel or the file
// system refuses the flag (EINVAL, ENOSYS, EOPNOTSUPP), rather than that the
// rename failed.
[[nodiscard]] bool refuses_flags(int error_number);

// Renames `from` to `to` unless something stands at `to`, then or at any
// moment on the way: 0, EEXIST when `to` is taken, or the error number of
// the failure (ENOSPC or EDQUOT where a quota charges the new entry). Where
// the flag is refused, and only then:
// - a folder reserves the name first (mkdir), then takes the reservation's
//   place with a plain rename, which replaces nothing but an empty folder;
//   a reservation that another program filled meanwhile makes the rename
//   fail, and stays as that program left it. A reservation the rename could
//   not take is removed again while it is empty. A process killed between
//   the two leaves the reservation, an empty folder under the name the
//   caller chose; a caller that records that name before the move takes it
//   up (removing an empty folder loses nothing).
// - a file gets its second name by a hard link, which fails while the name
//   is taken, then loses its first one, while that still names the file
//   moved. A process killed between the two leaves the one file under both
//   names. Where the file system has no hard links either, the target is
//   checked to be free right before a plain rename: a file put there in
//   between is replaced, a window no wider than the check.
[[nodiscard]] int rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to);

// Exchanges the two names in one step: 0, or the error number; one that
// `refuses_flags` where the file system cannot exchange.
[[nodiscard]] int exchange_names(const std::filesystem::path& first, const std::filesystem::path& second);

// A plain rename, for a caller that checked what it replaces: 0, or the
// error number.
[[nodiscard]] int rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// Test seam: every flagged rename answers EINVAL, as on an NFS or FUSE home,
// so that the ways without the flags run in every test run. Each rename the
// door makes (and each hard link in place of one) also answers the file
// layer's fault for `FillStep::renamed` of its source first
// (`set_fill_fault`). Unset in the application.
void set_rename_flags_refused(bool refused);

} // namespace quv::core
