/*
 * Turns a change in flight into JSON text and back, and answers questions about it from its fields
 * alone, without touching the disk. Reading goes through wire structs, whose tables give each
 * member's name and whether it may be absent, and then through hand-written steps for the change's
 * variant, the file identity and the splices. Writing builds the JSON by hand instead, so a member
 * added or renamed in a table must be changed in the writing functions too, or a record would not
 * read back.
 */
#include "core/transactions/pending_change.h"

#include <fmt/format.h>

#include "core/files/path_text.h"
#include "core/files/temporary_file.h"
#include "core/files/working_folders.h"
#include "util/crypto/uuid.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/text/utf8.h"
#include "util/time/clock.h"
#include "util/time/rfc3339.h"

namespace quv::core::transactions {

namespace {

using util::json::Emit;
using util::json::field;
using util::json::Presence;
using util::json::Record;

constexpr const char* bad_staging_path = "Invalid agent transaction staging path.";

// Offsets count bytes of the text the change read, and the end is exclusive: begin 10 and end 14
// cover four bytes, while begin 10 and end 10 cover none and only insert.
struct SpliceWire {
    std::uint64_t begin { 0 };
    std::uint64_t end { 0 };
    std::string text;

    static const util::json::Table<SpliceWire> json_table;
};

constexpr Record<SpliceWire, 3> splice_record { "struct Splice",
    {
        field<&SpliceWire::begin>("begin"),
        field<&SpliceWire::end>("end"),
        field<&SpliceWire::text>("text"),
    } };

const util::json::Table<SpliceWire> SpliceWire::json_table = splice_record;

// Device and inode are optional one by one, so that a record giving just one of them can be told
// from a record giving neither.
struct NewFileWire {
    std::string path;
    std::optional<std::uint64_t> device;
    std::optional<std::uint64_t> inode;
    std::optional<std::uint64_t> born;
    bool filled { false };
    std::optional<std::vector<SpliceWire>> splices;
    std::optional<std::string> backup;
    std::optional<std::string> aside;

    static const util::json::Table<NewFileWire> json_table;
};

// An absent `filled` reads as false, which matches the writer: it gives the member only when it is
// true.
constexpr Record<NewFileWire, 8> new_file_record { "struct NewFile",
    {
        field<&NewFileWire::path>("path"),
        field<&NewFileWire::device>("device", Presence::optional, Emit::when_present),
        field<&NewFileWire::inode>("inode", Presence::optional, Emit::when_present),
        field<&NewFileWire::born>("born", Presence::optional, Emit::when_present),
        field<&NewFileWire::filled>("filled", Presence::defaulted),
        field<&NewFileWire::splices>("splices", Presence::optional, Emit::when_present),
        field<&NewFileWire::backup>("backup", Presence::optional, Emit::when_present),
        field<&NewFileWire::aside>("aside", Presence::optional, Emit::when_present),
    } };

const util::json::Table<NewFileWire> NewFileWire::json_table = new_file_record;

// Device and inode are required here, unlike a new file's: a reservation is noted only once its
// folder stands, so its identity is known by then.
struct ReservationWire {
    std::uint64_t device { 0 };
    std::uint64_t inode { 0 };
    std::optional<std::uint64_t> born;
    std::uint64_t changed { 0 };

    static const util::json::Table<ReservationWire> json_table;
};

constexpr Record<ReservationWire, 4> reservation_record { "struct Reservation",
    {
        field<&ReservationWire::device>("device"),
        field<&ReservationWire::inode>("inode"),
        field<&ReservationWire::born>("born", Presence::optional, Emit::when_present),
        field<&ReservationWire::changed>("changed"),
    } };

const util::json::Table<ReservationWire> ReservationWire::json_table = reservation_record;

// The file's shape, with the change kept as the JSON it came in: a change
// names its variant by its only key, which the record reader has no form for.
struct Wire {
    Action action { Action::install };
    std::string activity_id;
    std::string at;
    Installed record;
    nlohmann::json change;
    std::optional<std::string> replaces;
    std::optional<NewFileWire> new_file;
    std::optional<ReservationWire> reservation;

    static const util::json::Table<Wire> json_table;
};

constexpr Record<Wire, 8> wire_record { "struct PendingAgentChange",
    {
        field<&Wire::action>("action"),
        field<&Wire::activity_id>("activity_id"),
        field<&Wire::at>("at"),
        field<&Wire::record>("record"),
        field<&Wire::change>("change"),
        field<&Wire::replaces>("replaces", Presence::optional, Emit::when_present),
        field<&Wire::new_file>("new_file", Presence::optional, Emit::when_present),
        field<&Wire::reservation>("reservation", Presence::optional, Emit::when_present),
    } };

const util::json::Table<Wire> Wire::json_table = wire_record;

// Keeps an absent member apart from a null one. Null says that the file does not exist on that
// side, so a null `before` with a digest in `after` is a file being created; a missing key is an
// error and is never read as that.
Result<std::optional<std::string>> digest_member(const nlohmann::json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end())
        return fail(fmt::format("missing field `{}`", key));
    if (found->is_null())
        return std::optional<std::string>();
    if (!found->is_string())
        return fail(fmt::format("invalid type for `{}`, expected a string or null", key));
    return std::optional<std::string>(found->get<std::string>());
}

Result<Change> change_from_json(const nlohmann::json& value)
{
    // Exactly one member is required before `begin()` is used, so the key taken below exists and
    // is the only candidate for the variant's name, as in {"Skill": {"working": "/a/b"}}.
    if (!value.is_object() || value.size() != 1)
        return fail("invalid change: expected an object with one of `Config`, `Skill`");
    auto only = value.begin();
    const std::string& tag = only.key();
    const nlohmann::json& members = only.value();
    if (!members.is_object())
        return fail(fmt::format("invalid type for `{}`, expected a map", tag));
    if (tag == "Config") {
        ConfigChange config;
        config.before = QUV_TRY(digest_member(members, "before"));
        config.after = QUV_TRY(digest_member(members, "after"));
        return Change(config);
    }
    if (tag == "Skill") {
        auto working = members.find("working");
        if (working == members.end())
            return fail("missing field `working`");
        if (!working->is_string())
            return fail("invalid type for `working`, expected a string");
        return Change(SkillChange { working->get<std::string>() });
    }
    return fail(fmt::format("unknown variant `{}`, expected `Config` or `Skill`", tag));
}

// The counterpart of `digest_member`: no digest is written as an explicit null, because the reader
// refuses a record that lacks the key.
util::json::Ordered digest_json(const std::optional<std::string>& digest)
{
    return digest ? util::json::Ordered(*digest) : util::json::Ordered(nullptr);
}

// Takes one or more ASCII letters, digits or hyphens: "3f-a" passes, while an empty suffix, "a.b"
// and "a b" do not.
bool allowed_suffix(std::string_view suffix)
{
    if (suffix.empty())
        return false;
    for (char c : suffix) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// What a record gives for a file it does not tell yet: no file has device 0
// (the kernel never hands out that number), nor inode 0.
constexpr FileIdentity no_file { 0, 0 };

// May leave `out` partly filled when it fails; `write_pending` then returns the error and the
// whole object is dropped with it.
Status write_new_file_member(util::json::Ordered& out, const NewFile& file)
{
    out["path"] = QUV_TRY(path_text(file.path));
    auto identity = file.identity.value_or(no_file);
    out["device"] = static_cast<std::uint64_t>(identity.device);
    out["inode"] = static_cast<std::uint64_t>(identity.inode);
    if (file.born)
        out["born"] = *file.born;
    if (file.filled)
        out["filled"] = true;
    if (file.splices) {
        // The array is set before the loop, so a list without splices is written as [] and reads
        // back as an empty list, not as none.
        auto& splices = out["splices"] = util::json::Ordered::array();
        for (const auto& splice : *file.splices) {
            // JSON text has to be UTF-8, so a splice with other bytes fails the whole write.
            if (!util::text::is_valid_utf8(splice.text))
                return fail("splice contains invalid UTF-8 characters");
            util::json::Ordered member = util::json::Ordered::object();
            member["begin"] = static_cast<std::uint64_t>(splice.begin);
            member["end"] = static_cast<std::uint64_t>(splice.end);
            member["text"] = splice.text;
            splices.push_back(std::move(member));
        }
    }
    if (file.backup)
        out["backup"] = QUV_TRY(path_text(*file.backup));
    if (file.aside)
        out["aside"] = QUV_TRY(path_text(*file.aside));
    return {};
}

// Device and inode come together: a file is named by both or by neither.
Result<NewFile> new_file_from_wire(NewFileWire wire)
{
    // The values follow the order of the members in `NewFile`. Identity, splices and `aside` start
    // empty and are set below, as they need a check or a conversion first.
    NewFile file { std::move(wire.path), std::nullopt, wire.born, wire.filled, std::nullopt,
        std::move(wire.backup), std::nullopt };
    if (wire.aside)
        file.aside = std::move(*wire.aside);
    if (wire.device.has_value() != wire.inode.has_value())
        return fail(fmt::format("missing field `{}`", wire.device ? "inode" : "device"));
    if (wire.device) {
        FileIdentity identity { static_cast<dev_t>(*wire.device), static_cast<ino_t>(*wire.inode) };
        // The pair 0 and 0 leaves the identity empty, just as an absent pair does, so the rest of
        // the program has one form for a file not told yet.
        if (identity != no_file)
            file.identity = identity;
    }
    if (wire.splices) {
        auto& splices = file.splices.emplace();
        for (auto& splice : *wire.splices) {
            // Only the two ends of one splice are compared here. Whether the splices lie inside
            // the text and follow each other needs the text's size, and `fit` checks that where
            // the text is at hand.
            if (splice.end < splice.begin)
                return fail("invalid splice: its end comes before its begin");
            splices.push_back({ splice.begin, splice.end, std::move(splice.text) });
        }
    }
    return file;
}

} // namespace

// Leaves `replaces`, `new_file` and `reservation` empty for the caller to set. The only failure
// passed on is that of making the id.
Result<PendingChange> PendingChange::create(Action action, Installed record, Change change)
{
    PendingChange pending;
    pending.action = action;
    pending.activity_id = QUV_TRY(util::crypto::Uuid::generate_v4()).hyphenated();
    pending.at = util::time::format_rfc3339(util::time::SystemClock().now(), util::time::Fraction::Micros);
    pending.record = std::move(record);
    pending.change = std::move(change);
    return pending;
}

Result<std::optional<std::filesystem::path>> PendingChange::staging_path() const
{
    const auto* skill = std::get_if<SkillChange>(&change);
    if (!skill)
        return std::optional<std::filesystem::path>();
    if (action == Action::disable || action == Action::enable)
        return std::optional<std::filesystem::path>(skill->working);

    // The prefix depends on the action, so a folder with the staging name is refused in a
    // removal's record, and the other way round.
    auto prefix = action == Action::install ? stage_prefix : remove_prefix;
    std::string name = skill->working.filename().string();
    // The prefix is tested first, so `substr` starts inside the name or at its end. A name that is
    // the bare prefix leaves an empty suffix and is refused.
    if (!name.starts_with(prefix) || !allowed_suffix(std::string_view(name).substr(prefix.size())))
        return fail(bad_staging_path);
    auto record_parent = std::filesystem::path(record.path).parent_path();
    // Parents are compared as written, so the answer does not depend on the folder still being
    // there.
    if (skill->working.parent_path() != record_parent)
        return fail(bad_staging_path);
    return std::optional<std::filesystem::path>(skill->working);
}

// Also false when the change has no new file.
bool PendingChange::new_file_beside_record() const
{
    return new_file && beside_record(new_file->path);
}

bool PendingChange::beside_record(const std::filesystem::path& path) const
{
    return path.parent_path() == std::filesystem::path(record.path).parent_path()
        && is_temporary_name(path.filename().native());
}

// The action alone does not settle it: a configuration change can be an install or a switch-on
// too, and moves no folder.
bool PendingChange::moves_into_place() const
{
    return std::holds_alternative<SkillChange>(change)
        && (action == Action::install || action == Action::enable);
}

// Without the mark, a record with only a path gives true, and so does one with an identity and a
// birth time; an identity without a birth time gives false. A change with no new file gives false
// as well.
bool PendingChange::never_landed() const
{
    return new_file && !new_file->filled && (!new_file->identity || new_file->born);
}

Result<std::string> write_pending(const PendingChange& pending)
{
    // The record's path is a plain string and does not pass through `path_text` as the other paths
    // do, so it gets its own check, before anything is built.
    if (!util::text::is_valid_utf8(pending.record.path))
        return fail("path contains invalid UTF-8 characters");
    util::json::Ordered out = util::json::Ordered::object();
    write_value(out["action"], pending.action);
    out["activity_id"] = pending.activity_id;
    out["at"] = pending.at;
    util::json::write_value(out["record"], pending.record);
    // Finish with this reference before adding the next member to `out`, since an object that
    // keeps insertion order may shift its members as it grows.
    auto& change = out["change"];
    if (const auto* config = std::get_if<ConfigChange>(&pending.change)) {
        change["Config"]["before"] = digest_json(config->before);
        change["Config"]["after"] = digest_json(config->after);
    } else {
        // The variant has two alternatives, so what is not a ConfigChange is a SkillChange. A
        // third would make `std::get` throw here and needs its own branch, in `change_from_json`
        // too.
        change["Skill"]["working"] = QUV_TRY(path_text(std::get<SkillChange>(pending.change).working));
    }
    // From here on, members without a value are left out, not written as null.
    if (pending.replaces)
        out["replaces"] = *pending.replaces;
    if (pending.new_file)
        QUV_TRY(write_new_file_member(out["new_file"], *pending.new_file));
    if (const auto& made = pending.reservation) {
        auto& member = out["reservation"] = util::json::Ordered::object();
        member["device"] = static_cast<std::uint64_t>(made->identity.device);
        member["inode"] = static_cast<std::uint64_t>(made->identity.inode);
        if (made->born)
            member["born"] = *made->born;
        member["changed"] = made->changed;
    }
    return util::json::to_text(out);
}

// The first failure ends the reading, so no half-read change gets out. Whether the paths carry
// names this program gives is not asked here; `staging_path` and `beside_record` answer that
// later.
Result<PendingChange> read_pending(std::string_view text)
{
    auto wire = QUV_TRY(util::json::read_text<Wire>(text));
    PendingChange pending;
    pending.action = wire.action;
    pending.activity_id = std::move(wire.activity_id);
    pending.at = std::move(wire.at);
    pending.record = std::move(wire.record);
    pending.change = QUV_TRY(change_from_json(wire.change));
    pending.replaces = std::move(wire.replaces);
    if (wire.new_file)
        pending.new_file = QUV_TRY(new_file_from_wire(std::move(*wire.new_file)));
    if (const auto& made = wire.reservation) {
        pending.reservation
            = Reservation { { static_cast<dev_t>(made->device), static_cast<ino_t>(made->inode) }, made->born,
                  made->changed };
    }
    return pending;
}

} // namespace quv::core::transactions
