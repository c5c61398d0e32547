#pragma once

// The ways a home's file system answers the door for renames, played in any
// test run: with renameat2's flags; refusing them, as NFS and bindfs do; and
// as sshfs without use_ino does: refusing them, numbering each name of a
// file apart, so that a file's identity under its second name is not the
// one it had under its first, and keeping no birth times.

#include "core/files/flagged_rename.h"
#include "core/files/pinned_file.h"

namespace quv::testing {

enum class RenameWay { flags_given, flags_refused, names_numbered_apart };

inline constexpr RenameWay rename_ways[]
    = { RenameWay::flags_given, RenameWay::flags_refused, RenameWay::names_numbered_apart };

inline const char* way_name(RenameWay way)
{
    switch (way) {
    case RenameWay::flags_given:
        return "flags given";
    case RenameWay::flags_refused:
        return "flags refused";
    case RenameWay::names_numbered_apart:
        return "names numbered apart";
    }
    return "?";
}

// Plays the way while it lives.
class PlayedWay {
public:
    explicit PlayedWay(RenameWay way) { play(way); }
    PlayedWay(const PlayedWay&) = delete;
    PlayedWay& operator=(const PlayedWay&) = delete;
    ~PlayedWay() { play(RenameWay::flags_given); }

    static void play(RenameWay way)
    {
        core::set_rename_flags_refused(way != RenameWay::flags_given);
        core::set_names_numbered_apart(way == RenameWay::names_numbered_apart);
        core::set_birth_times_kept(way != RenameWay::names_numbered_apart);
    }
};

} // namespace quv::testing
