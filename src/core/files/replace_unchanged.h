#pragma once

// Replaces a file that belongs to someone else: an agent's configuration
// file, which the agent itself may rewrite at any moment (Claude Code keeps
// its running state in `~/.claude.json`). The replacement lands only over
// the very file that the caller's edit started from, and the new file keeps
// the old one's owner and access.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/files/pinned_file.h"
#include "core/files/temporary_file.h"
#include "util/result/result.h"

namespace quv::core {

enum class Replaced { yes, target_changed };

// Puts `replacement` at the absolute path `target`, or deletes the target
// for none, provided that the file there at that moment still holds
// `expected` byte for byte (none: there is still no file). Otherwise answers
// `target_changed` with the target as its owner last wrote it.
//
// Where the file system can exchange two names atomically, the new file is
// swapped in and the one that came out is checked afterwards: it must be the
// file examined before the new one was written, with the expected bytes. If
// it is not, it is swapped back, and a write of the owner's that lands
// between the two swaps stays in place too. A deletion moves the file away
// first and checks it the same way; where that move is a hard link after
// which the target's own name cannot be removed, the deletion fails with the
// target as it was, and the second name goes again where it provably is the
// file examined, or is named in the failure. Where the file system cannot exchange,
// the file is compared right before a plain rename, and a write landing
// between the two is lost. One narrow window stays with the exchange too: an
// owner that reads the file in the instant between a swap and the swap back
// reads the new file, not its own latest write; a write of its own made from
// that reading then stands in place of its latest one.
//
// The new file keeps the access of the one it replaces, as `carry_access`
// tells; a file that did not exist is created owner-only, owned as its
// folder is (`take_folder_owner`).
// Refuses a path through a symbolic link as `write_atomic` does, makes
// missing folders owned as the nearest one that exists (`make_folders`), and
// flushes the new file before it lands and the folder after. A process that
// dies between the swap and the removal of what came out leaves that file
// beside the target under a temporary name; nothing removes it later, since
// beside an agent's file that naming may be the user's or another program's,
// in the middle of its own save. If it died before a swap back, that file
// is the owner's newer write, kept there for the user rather than lost. An
// owner that writes again between every two swaps back is given up on: the
// failure names the target and the temporary name that keeps the owner's
// latest write. A temporary name that stays a second name of a new file in
// place (`Replacement::temporary_stays`) is left as it is, unnamed: a caller
// that must name it uses `Replacement`, with a record of that name.
[[nodiscard]] Result<Replaced> replace_unchanged(const std::filesystem::path& target,
    std::optional<std::string_view> expected, std::optional<std::string_view> replacement);
// The same with the replacement given as pieces written in order (an edited
// file as its kept parts and its few new ones, never joined in memory).
[[nodiscard]] Result<Replaced> replace_unchanged(const std::filesystem::path& target,
    std::optional<std::string_view> expected, std::span<const std::string_view> replacement);

// `replace_unchanged` of a replacement in steps, for a caller that records
// the new file's name before the file is made (a change's pending record, so
// that whatever a kill leaves under that name is known to be this
// program's): `name` draws the name beside the target, making nothing;
// `make` makes the new file there, empty and owner-only; `land` fills it and
// puts it in place as `replace_unchanged` does, calling `filled` (when
// given) once the file holds the whole replacement, before it lands; a
// failure of `filled` stops the replacement there. A new file that did not
// land is removed when the object goes; `make` and `land` are called once
// each, in that order.
class Replacement {
public:
    [[nodiscard]] static Result<Replacement> name(const std::filesystem::path& target);

    // The name the new file has, or will have once made.
    [[nodiscard]] const std::filesystem::path& temporary() const { return m_temporary; }

    // Makes the new file under the name drawn. A name taken meanwhile is
    // drawn again; `renamed` (when given) is called with each new name before
    // the file is made under it, and its failure stops there.
    [[nodiscard]] Status make(const std::function<Status(const std::filesystem::path&)>& renamed = {});

    // The new file itself, once made, which keeps its identity when it
    // lands, and its birth time where the file system keeps one
    // (`birth_time`).
    [[nodiscard]] FileIdentity identity() const { return m_identity; }
    [[nodiscard]] std::optional<std::uint64_t> born() const { return birth_time(m_file->fd()); }

    [[nodiscard]] Result<Replaced> land(std::optional<std::string_view> expected,
        std::span<const std::string_view> replacement, const std::function<Status()>& filled = {});

    // Whether the new file, landed where there was none, is still named by
    // its temporary name too: where the file system refuses the rename's
    // flags a hard link gave it the target's name, and the temporary one
    // could not be removed after it. That name is then a second name of the
    // file in place, which the caller takes away once it can prove it this
    // program's (what its record names), and never unchecked.
    [[nodiscard]] bool temporary_stays() const { return m_temporary_stays; }

private:
    Replacement(std::filesystem::path target, std::filesystem::path folder, std::filesystem::path temporary)
        : m_target(std::move(target))
        , m_folder(std::move(folder))
        , m_temporary(std::move(temporary))
    {
    }

    std::filesystem::path m_target;
    std::filesystem::path m_folder;
    std::filesystem::path m_temporary;
    std::unique_ptr<TemporaryFile> m_file;
    FileIdentity m_identity {};
    bool m_temporary_stays { false };
};

// Test seam: `at_step` runs at each of these steps, where a test plays the
// owner's write or a crash. A file system without the exchange is played by
// `set_rename_flags_refused`. Unset in the application.
enum class ReplaceStep { before_swap, after_swap, before_swap_back };
struct ReplaceSeams {
    std::function<void(ReplaceStep)> at_step;
};
void set_replace_seams(ReplaceSeams seams);

} // namespace quv::core
