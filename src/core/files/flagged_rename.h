#pragma once

// The one door for renames with a promise about what stands at the target:
// a rename that never replaces it, and an exchange of two names in one step.
// Where the kernel and the file system give renameat2's flags, the flag keeps
// the promise. Many homes live where they are refused: the Linux NFS client
// refuses every flag, and a FUSE file system refuses them unless it
// implements a rename with flags (bindfs and sshfs, for two, do not). There a
// rename that must not replace its target keeps the promise by other means;
// an exchange has no such means, and its refusal is told to the caller, who
// decides.
//
// Not for a rename that may replace its target (a write that checked what it
// replaces): that is a plain rename, which every file system gives.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/files/pinned_file.h"

namespace quv::core {

// Whether the error of a flagged rename tells that the kernel or the file
// system refuses the flag (EINVAL, ENOSYS, EOPNOTSUPP), rather than that the
// rename failed.
[[nodiscard]] bool refuses_flags(int error_number);

// The empty folder that a folder's move makes at its destination, where the
// flag is refused, to reserve the name (`rename_unless_taken`), told apart
// from any folder made there later: its device and inode, its birth time
// where the file system keeps one, and its change time in nanoseconds, which
// the kernel stamps and nobody sets back. A file system that keeps no birth
// times may give a folder made after ours was removed the same inode number;
// its change time is then a later one.
struct Reservation {
    FileIdentity identity;
    std::optional<std::uint64_t> born;
    std::uint64_t changed { 0 };

    friend bool operator==(const Reservation&, const Reservation&) = default;
};

// Called once the reservation stands, before the move takes its place; false
// stops the move there.
using ReservationMade = std::function<bool(const Reservation&)>;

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
//   caller chose. A caller that must tell it later from a folder made there
//   since is told the reservation (`ReservationMade`) and notes it; when the
//   caller stops the move, the reservation goes again and the answer is
//   ECANCELED.
// - a file gets its second name by a hard link, which fails while the name
//   is taken, then loses its first one while that still names the file to
//   move: the file as the caller holds it (`moved`), or else as the first
//   name named it right before the link. A file system may number the two
//   names of one file apart (sshfs without use_ino), so what stands at the
//   new name is not what tells. When another program renamed a file of its
//   own onto the first name meanwhile, that file stays: the answer is 0
//   where the link came first, ENOENT where the new name proved to be a
//   second name of that file, which goes again. When the first name cannot
//   be removed the answer is that error and the file stands under both
//   names: the new one, where the caller wanted the file, is never taken
//   away again, since which name may go is the caller's to tell (a caller
//   that holds the file is told, `HeldFile`). A process killed between the
//   two leaves the one file under both names. Where the file system has no
//   hard links either, the target is
//   checked to be free right before a plain rename: a file put there in
//   between is replaced, a window no wider than the check.
[[nodiscard]] int rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to);
// The same for a folder whose reservation the caller notes.
[[nodiscard]] int rename_unless_taken(
    const std::filesystem::path& from, const std::filesystem::path& to, const ReservationMade& reserved);
// A file the caller holds while the door moves it.
struct HeldFile {
    // The file as the caller holds it. After a 0 answer, or one with
    // `both_names`, the identity the file has under its new name where the
    // move proved it to be that file, the same but where the file system
    // numbers each name apart; otherwise as it was.
    FileIdentity identity;
    // A hard link gave the file its new name, and its old name could not be
    // removed: the answer is that error, and the file stands under both.
    bool both_names { false };
};

// The same for a file the caller holds, told how the move left it.
[[nodiscard]] int rename_unless_taken(
    const std::filesystem::path& from, const std::filesystem::path& to, HeldFile& moved);

// Removes the folder at `path` while it is still the empty reservation
// `made`, and nothing else: true when it went.
[[nodiscard]] bool remove_reservation(const std::filesystem::path& path, const Reservation& made);

// Exchanges the two names in one step: 0, or the error number; one that
// `refuses_flags` where the file system cannot exchange.
[[nodiscard]] int exchange_names(const std::filesystem::path& first, const std::filesystem::path& second);

// A plain rename, for a caller that checked what it replaces: 0, or the
// error number.
[[nodiscard]] int rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// Test seam: every flagged rename answers EINVAL, as on an NFS or FUSE home,
// so that the ways without the flags run in every test run. Each rename the
// door makes (and each hard link in place of one) also answers the file
// layer's fault for `FillStep::renamed` of its source first, and right after
// a hard link gave a file its new name its fault for `FillStep::linked`,
// the error with which the removal of the first name then fails
// (`set_fill_fault`). Unset in the application.
void set_rename_flags_refused(bool refused);

// Test seam: each hard link the door makes gives the new name a number of
// its own, as sshfs without use_ino does, played by a copy of the file made
// new under that name. Unset in the application.
void set_names_numbered_apart(bool numbered_apart);

} // namespace quv::core
