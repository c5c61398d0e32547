#include <algorithm>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "core/agent_config/agent_config.h"
#include "core/backups/back_up_config.h"
#include "core/created/registry.h"
#include "core/files/open_regular.h"
#include "core/mcp/edit_mcp_config.h"
#include "core/transactions/changes.h"
#include "core/transactions/edit_lock.h"
#include "core/transactions/frame.h"
#include "core/transactions/new_file_text.h"
#include "core/transactions/own_entry.h"
#include "core/transactions/record_paths.h"
#include "core/transactions/text_digest.h"
#include "util/crypto/digest.h"
#include "util/text/utf8.h"
#include "util/time/clock.h"

namespace quv::core::transactions {

namespace {

// An agent that rewrites its own file while an edit is under way has its
// write kept and the edit made again on it, this many times in all.
constexpr int edit_attempts = 3;

// The refusal of an edit of an agent's file that cannot be read: it names the
// file and what is wrong in it, in the words the health view uses, so that the
// refusal and the agent's state agree. None when the file reads well.
std::optional<std::string> unreadable(const Agent& agent, const std::string& path, std::string_view text)
{
    auto config = parse_config(agent, text);
    if (config.state != ConfigRead::State::invalid)
        return std::nullopt;
    return fmt::format("{} ayar dosyası okunamıyor ({}). Dosyayı düzeltip tekrar dene.", path, config.error);
}

// Text that is not UTF-8 is refused in the words the health view uses.
Status check_utf8(const Agent& agent, const std::string& path, std::string_view text)
{
    if (auto valid = util::text::validate_utf8(text); !valid)
        return fail(unreadable(agent, path, text).value_or(valid.error()));
    return {};
}

// The user took the entry out by hand (or deleted the file), or switched
// the install off: a removal finds nothing of it in the file.
bool entry_absent(const Agent& agent, std::string_view text, const std::string& key)
{
    auto config = parse_config(agent, text);
    return config.state == ConfigRead::State::ok && !find_server(config, agent, key);
}

// An install, or a switch-on that puts the entry back.
bool adds_entry(Action action)
{
    return action == Action::install || action == Action::enable;
}

// The removal of a switched-off install, whose entry is out of the file
// already: it usually finds nothing to take out, and writes nothing.
bool removes_switched_off(const Installed& record, Action action)
{
    return action == Action::remove && record.disabled;
}

// The edit of the file a change makes. None when a removal finds nothing
// left to take out, where refusing would keep the record forever.
Result<std::optional<McpConfigEdit>> edit_for(
    const Installed& record, const Agent& agent, Action action, std::string_view text, OwnEntry& own_entry)
{
    // The entry is looked for first where it is likely gone, so that the
    // file is parsed once.
    bool switched_off = removes_switched_off(record, action);
    if (switched_off && entry_absent(agent, text, *record.key))
        return std::nullopt;
    // The editor refuses text that is not UTF-8, so the text is checked once.
    auto edit = adds_entry(action) ? own_entry.add(text, agent, record)
                                   : splice_mcp_config(text, agent, *record.key, *record.config,
                                       McpEdit::remove, record.created_map ? EmptyMap::drop : EmptyMap::keep);
    if (edit)
        return std::move(*edit);
    if (action == Action::remove && !switched_off && entry_absent(agent, text, *record.key))
        return std::nullopt;
    return fail(unreadable(agent, record.path, text).value_or(edit.error()));
}

void forget_created_file(const std::filesystem::path& state_dir, const std::filesystem::path& path)
{
    if (auto forgotten = created::forget_file(state_dir, path); !forgotten)
        fmt::print(stderr, "QUV skills could not update its created-files list: {}\n", forgotten.error());
}

// What a change leaves in the agent's file.
struct NewText {
    // None: no file.
    std::optional<config_edit::SplicedText> text;
    // False: the file stays as it stands, and only the store changes.
    bool changes_file { true };
    // The created-files record of the file goes once the change is made.
    bool forget { false };
};

// A removal from a file that the install created forgets the file once it
// holds settings besides the MCP maps, and gives back what was there before
// (no file, or its blank text) when nothing but an empty MCP map is left.
// A file the user deleted stays deleted: its record goes, and nothing is
// written.
void give_back_created_file(const std::filesystem::path& state_dir, const Agent& agent,
    const std::filesystem::path& path, bool file_exists, NewText& new_text)
{
    auto created = created::find_file(state_dir, path);
    if (!created)
        return;
    if (!file_exists) {
        new_text.forget = true;
        return;
    }
    const auto& left = *new_text.text;
    // Tested on the text before its splices, if any: a JSON agent's removal
    // takes out one member and its separators, nothing else, so the text
    // holds other settings after it exactly when it did before. A file that
    // the agent filled, which may be hundreds of megabytes, is not joined
    // into a copy for the test.
    if (!created::only_servers(agent, left.base(), created::Servers::allowed)) {
        new_text.forget = true;
        return;
    }
    if (!created::only_servers(agent, left.str(), created::Servers::not_allowed))
        return;
    new_text.text = created->before ? std::optional(config_edit::SplicedText(std::move(*created->before)))
                                    : std::nullopt;
    new_text.changes_file = true;
    new_text.forget = true;
}

// One edit from one reading of the file; the lock is held until it returns.
// An install's record takes whether it creates the map from this reading.
Result<ConfigStep> change_once(Manager& manager, Installed& record, const Agent& agent, Action action,
    LockedRead read, const std::optional<std::string>& replaces, OwnEntry& own_entry)
{
    std::filesystem::path path(record.path);
    // A view, not a copy: an agent's file can be hundreds of megabytes.
    std::optional<std::string_view> bytes;
    if (read.bytes)
        bytes = read.bytes->view();
    std::string_view text = bytes.value_or(std::string_view());
    if (!record.key || !record.config) {
        // The file's own fault is told first.
        QUV_TRY(check_utf8(agent, record.path, text));
        return fail(!record.key ? "MCP anahtarı eksik." : "MCP kaydı eksik.");
    }

    // The file's digest and its backup copy are worked out beside the edit,
    // from its start where the change is bound to write.
    std::optional<TextDigest> read_digest;
    std::optional<BackupInProgress> backup;
    auto start_copies = [&] {
        if (bytes && !read_digest) {
            read_digest.emplace(*bytes);
            backup.emplace(manager.state_dir(), agent, *bytes);
        }
    };
    if (!removes_switched_off(record, action))
        start_copies();

    auto edit = QUV_TRY(edit_for(record, agent, action, text, own_entry));
    // The map is the install's own when its latest addition made it: a
    // switch-on that finds one finds a map someone else made while the
    // install was off, which its removal leaves in place.
    bool adding = adds_entry(action);
    if (adding)
        record.created_map = !edit->had_map;
    // Only an addition grows the file. A file grown past the read cap would
    // be refused by every later reading of it, the removal of this very
    // entry included.
    if (adding && edit->text.size() > read_cap)
        return fail(fmt::format("{} ayar dosyası bu değişiklikle {} baytı aşardı ve QUV skills onu bir daha "
                                "okuyamazdı. Dosyaya dokunulmadı.",
            record.path, read_cap));
    NewText new_text { edit ? std::move(edit->text) : config_edit::SplicedText(text, {}), edit.has_value() };

    auto state_dir = manager.state_dir();
    if (action == Action::remove)
        give_back_created_file(state_dir, agent, path, bytes.has_value(), new_text);
    if (!new_text.changes_file) {
        QUV_TRY(commit_removal_without_files(manager, record));
        if (new_text.forget)
            forget_created_file(state_dir, path);
        return ConfigStep::done;
    }

    start_copies();
    auto now = util::time::SystemClock().now();
    std::optional<std::string> backup_name;
    if (backup)
        backup_name = QUV_TRY(backup->keep(now)).filename().string();
    const auto& to_write = new_text.text;
    std::vector<std::string_view> pieces;
    if (to_write)
        pieces = to_write->pieces();
    ConfigChange change;
    if (read_digest)
        change.before = read_digest->digest();
    if (to_write) {
        // A text spliced from the bytes read shares their start up to its
        // first splice, which is digested once.
        bool spliced = bytes && to_write->base().data() == bytes->data();
        change.after
            = spliced ? read_digest->digest_of(pieces, to_write->kept_prefix()) : pieces_digest(pieces);
    }

    auto pending = QUV_TRY(PendingChange::create(action, record, std::move(change)));
    pending.replaces = replaces;
    std::optional<NewConfigText> new_config;
    if (to_write)
        new_config = NewConfigText { pieces, splices_for_record(bytes, *to_write), std::move(backup_name) };
    auto step = QUV_TRY(run_config_change(manager, pending, path, bytes, std::move(new_config)));
    if (step == ConfigStep::file_changed)
        return ConfigStep::file_changed;

    if (new_text.forget)
        forget_created_file(state_dir, path);
    return ConfigStep::done;
}

// The agent may read its file in the instant that an edit's new file stands
// in place before it is taken back out, and later write the file from that
// reading, with the added entry in it. The edit made again then meets its own
// entry. An entry that the removal would take out as this record's is taken
// as that one and recorded, without a write, rather than refused as a
// duplicate and left in the file with no record to remove it by.
Result<bool> recorded_as_kept(Manager& manager, const Installed& record, const Agent& agent, Action action,
    const LockedRead& read, const std::optional<std::string>& replaces)
{
    if (!adds_entry(action) || !read.bytes || !record.key || !record.config)
        return false;
    auto text = read.bytes->view();
    if (!edit_mcp_config(text, agent, *record.key, *record.config, McpEdit::remove, EmptyMap::keep))
        return false;
    auto now = util::crypto::sha256_hex(text);
    auto pending = QUV_TRY(PendingChange::create(action, record, ConfigChange { now, now }));
    pending.replaces = replaces;
    QUV_TRY(commit_change(manager, pending));
    return true;
}

} // namespace

Status change_mcp_entry(Manager& manager, const Installed& record, const Agent& agent, Action action,
    const std::optional<std::string>& replaces)
{
    QUV_TRY(check_record_paths(record, agent));
    auto read = QUV_TRY(read_for_edit(manager.machine(), record.path));
    auto changed = record;
    return change_mcp_entry(manager, changed, agent, action, std::move(read), replaces);
}

Status change_mcp_entry(Manager& manager, Installed& record, const Agent& agent, Action action,
    LockedRead read, const std::optional<std::string>& replaces)
{
    QUV_TRY(check_record_paths(record, agent));
    OwnEntry own_entry(action);
    auto step = QUV_TRY(change_once(manager, record, agent, action, std::move(read), replaces, own_entry));
    for (int attempt = 1; step == ConfigStep::file_changed; ++attempt) {
        // The agent wrote meanwhile: the edit starts again from its write,
        // read into a fresh value since a held lock is never reassigned. The
        // last try's file was shown too, so its outcome is looked at as well.
        auto again = QUV_TRY(read_for_edit(manager.machine(), record.path));
        if (QUV_TRY(recorded_as_kept(manager, record, agent, action, again, replaces)))
            return {};
        if (attempt == edit_attempts)
            return fail(changed_by_another);
        step = QUV_TRY(change_once(manager, record, agent, action, std::move(again), replaces, own_entry));
    }
    return {};
}

Status commit_removal_without_files(Manager& manager, const Installed& record)
{
    Change change = record.type == "skill" ? Change(SkillChange {}) : Change(ConfigChange {});
    auto pending = QUV_TRY(PendingChange::create(Action::remove, record, std::move(change)));
    return record_change(manager, pending);
}

} // namespace quv::core::transactions
