#pragma once

// The record of a change in flight, `pending-agent-change.json`: written
// before the one file-system step of a transaction and deleted once the store
// holds the result, so that a change cut short by a crash can be completed or
// dropped at the next start.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/config_edit/text_layout.h"
#include "core/files/flagged_rename.h"
#include "core/files/pinned_file.h"
#include "core/store/action.h"
#include "core/store/store.h"
#include "util/result/result.h"

namespace quv::core::transactions {

inline constexpr std::string_view pending_file_name = "pending-agent-change.json";

// One configuration file written or deleted. Each side is the SHA-256 of the
// file's bytes, none when the file does not exist on that side.
struct ConfigChange {
    std::optional<std::string> before;
    std::optional<std::string> after;

    friend bool operator==(const ConfigChange&, const ConfigChange&) = default;
};

// One skill folder moved by a rename; `working` is the folder on the other
// side of the move from the record's path.
struct SkillChange {
    std::filesystem::path working;

    friend bool operator==(const SkillChange&, const SkillChange&) = default;
};

using Change = std::variant<ConfigChange, SkillChange>;

// The new file of a configuration change, beside the record's path under a
// temporary name. The record names it before the file is made, so that no
// kill leaves a file of this program's that no record names; until the file
// holds the whole new text it is this program's only while it holds nothing
// or the beginning of that text, which the record tells by `splices`: the new
// text as splices of the file the change read (an empty text where there was
// none), where their new bytes are few enough to be kept there. The file the
// change read is at hand even after the agent saved its file again: its copy
// in the backups folder, which the record names (`backup`). Once the file
// holds the whole text the record says so (`filled`) and gives the file's
// device and inode, and, where its file system keeps one, its birth time,
// which a file made later under the name is never given again; from then on
// the file is this program's only while it is that very file and holds that
// text, or, once the change landed and stands, while it holds the text the
// agent's file holds (`remove_new_file`). Until the mark, the record gives
// device 0 and inode 0, which no file has: a version that requires both
// finds no file by them. Records of
// earlier versions named the file only once it was made, with its device and
// inode (and birth time) from the start; such a record's file goes, before
// its filled mark, while it is that very file where its birth time was
// recorded, and otherwise while it holds nothing or the whole new text.
// `aside`: where the recovery moves the file to check it, named before it
// moves it there, so that what it checks is what it removes and a kill on
// the way leaves the file under a name the record gives.
struct NewFile {
    std::filesystem::path path;
    std::optional<FileIdentity> identity;
    std::optional<std::uint64_t> born;
    bool filled { false };
    std::optional<std::vector<config_edit::Splice>> splices;
    // The name of the copy in the backups folder.
    std::optional<std::string> backup;
    std::optional<std::filesystem::path> aside;

    friend bool operator==(const NewFile&, const NewFile&) = default;
};

struct PendingChange {
    Action action { Action::install };
    // The id of the history entry the commit adds.
    std::string activity_id;
    std::string at;
    // For an install, the new record.
    Installed record;
    Change change;
    // The id of an install record that the committed install replaces (a
    // repair), so that the old record leaves the store in the same save
    // that adds the new one and is never lost on the way.
    std::optional<std::string> replaces;
    // The new configuration file of a change that writes one.
    std::optional<NewFile> new_file;
    // The empty folder that a skill folder's move into place made at the
    // record's path to reserve the name, where the file system refuses the
    // rename's flags, noted once it stands and before the move takes its
    // place: a kill between the two leaves it, and only a folder that is
    // still this one is taken up as this program's. A folder the person made
    // there since stays.
    std::optional<Reservation> reservation;

    // A new change with a fresh activity id, stamped now.
    [[nodiscard]] static Result<PendingChange> create(Action action, Installed record, Change change);

    // The working folder of a skill change (none for a configuration
    // change), checked to be a sibling of the record's folder with the
    // prefix the action uses, or the record's disabled folder.
    [[nodiscard]] Result<std::optional<std::filesystem::path>> staging_path() const;

    // Whether `new_file` is named as this program names it: beside the
    // record's path, under a name of the temporary pattern; the same of
    // another path.
    [[nodiscard]] bool new_file_beside_record() const;
    [[nodiscard]] bool beside_record(const std::filesystem::path& path) const;

    // Whether the change moves a skill folder into place, at the record's
    // path, a name the person sees and may use (an install, a switch-on);
    // the other moves go to names only this program gives (a removal
    // folder, a switched-off skill's folder in the state folder).
    [[nodiscard]] bool moves_into_place() const;

    // Whether the record shows that its new file never took the place of the
    // agent's file: the file is marked filled before it is put in place, and
    // this record names one without the mark. A record of the first version
    // that named a new file (by device and inode from its making, with no
    // birth time) never marked it, and so tells nothing of the kind.
    [[nodiscard]] bool never_landed() const;

    friend bool operator==(const PendingChange&, const PendingChange&) = default;
};

// Compact JSON, the members in the order action, activity_id, at, record,
// change (and replaces, new_file, then reservation, when set); a new file's
// members in the order path, device, inode (then born, filled, splices,
// backup and aside, each when set; a splice's in the order begin, end,
// text); a reservation's in the order device, inode (then born, when set),
// changed.
[[nodiscard]] Result<std::string> write_pending(const PendingChange& change);
[[nodiscard]] Result<PendingChange> read_pending(std::string_view text);

} // namespace quv::core::transactions
