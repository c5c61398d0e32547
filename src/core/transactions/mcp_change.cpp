#include <fmt/format.h>

#include "core/agent_config/agent_config.h"
#include "core/backups/back_up_config.h"
#include "core/created/registry.h"
#include "core/files/open_regular.h"
#include "core/mcp/edit_mcp_config.h"
#include "core/transactions/changes.h"
#include "core/transactions/edit_lock.h"
#include "core/transactions/frame.h"
#include "core/transactions/record_paths.h"
#include "util/crypto/digest.h"
#include "util/text/utf8.h"
#include "util/time/clock.h"

namespace quv::core::transactions {

namespace {

// An agent that rewrites its own file while an edit is under way has its
// write kept and the edit made again on it, this many times in all.
constexpr int edit_attempts = 3;

std::string digest(std::string_view bytes)
{
    return util::crypto::sha256_hex(bytes);
}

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

// One edit from one reading of the file; the lock is held until it returns.
Result<ConfigStep> change_once(Manager& manager, const Installed& record, const Agent& agent, Action action,
    LockedRead read, const std::optional<std::string>& replaces)
{
    std::filesystem::path path(record.path);
    const auto& bytes = read.bytes;
    // A view, not a copy: an agent's file can be hundreds of megabytes.
    std::string_view text = bytes ? std::string_view(*bytes) : std::string_view();
    if (auto valid = util::text::validate_utf8(text); !valid)
        return fail(unreadable(agent, record.path, text).value_or(valid.error()));
    if (!record.key)
        return fail("MCP anahtarı eksik.");
    if (!record.config)
        return fail("MCP kaydı eksik.");

    // The user took the entry out by hand (or deleted the file): nothing is
    // left to remove from the file, and refusing would keep the record
    // forever.
    if (action == Action::remove) {
        auto config = parse_config(agent, text);
        if (config.state == ConfigRead::State::ok && !find_server(config, agent, *record.key)) {
            QUV_TRY(commit_removal_without_files(manager, record));
            return ConfigStep::done;
        }
    }

    bool removing = action == Action::remove || action == Action::disable;
    auto edit = edit_mcp_config(text, agent, *record.key, *record.config,
        removing ? McpEdit::remove : McpEdit::add, record.created_map ? EmptyMap::drop : EmptyMap::keep);
    if (!edit)
        return fail(unreadable(agent, record.path, text).value_or(edit.error()));

    // A file grown past the read cap would be refused by every later
    // reading of it, the removal of this very entry included.
    if (edit->size() > read_cap)
        return fail(fmt::format("{} ayar dosyası bu değişiklikle {} baytı aşardı ve QUV skills onu bir daha "
                                "okuyamazdı. Dosyaya dokunulmadı.",
            record.path, read_cap));

    std::optional<std::string> to_write = std::move(*edit);
    bool forget = false;
    auto state_dir = manager.state_dir();
    if (action == Action::remove) {
        if (auto created = created::find_file(state_dir, path)) {
            if (created::only_servers(agent, *to_write, created::Servers::not_allowed)) {
                to_write = created->before;
                forget = true;
            } else if (!created::only_servers(agent, *to_write, created::Servers::allowed)) {
                forget = true;
            }
        }
    }

    std::optional<std::string> before;
    auto now = util::time::SystemClock().now();
    if (bytes) {
        QUV_TRY(back_up_config(state_dir, agent, *bytes, now));
        before = digest(*bytes);
    }
    std::optional<std::string> after;
    if (to_write)
        after = digest(*to_write);

    auto pending = QUV_TRY(PendingChange::create(action, record, ConfigChange { before, after }));
    pending.replaces = replaces;
    if (QUV_TRY(run_config_change(manager, pending, path, bytes, to_write)) == ConfigStep::file_changed)
        return ConfigStep::file_changed;

    if (forget) {
        if (auto forgotten = created::forget_file(state_dir, path); !forgotten)
            fmt::print(stderr, "QUV skills could not update its created-files list: {}\n", forgotten.error());
    }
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
    bool adding = action == Action::install || action == Action::enable;
    if (!adding || !read.bytes || !record.key || !record.config)
        return false;
    if (!edit_mcp_config(*read.bytes, agent, *record.key, *record.config, McpEdit::remove, EmptyMap::keep))
        return false;
    auto now = digest(*read.bytes);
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
    return change_mcp_entry(manager, record, agent, action, std::move(read), replaces);
}

Status change_mcp_entry(Manager& manager, const Installed& record, const Agent& agent, Action action,
    LockedRead read, const std::optional<std::string>& replaces)
{
    QUV_TRY(check_record_paths(record, agent));
    auto step = QUV_TRY(change_once(manager, record, agent, action, std::move(read), replaces));
    for (int attempt = 1; step == ConfigStep::file_changed; ++attempt) {
        // The agent wrote meanwhile: the edit starts again from its write,
        // read into a fresh value since a held lock is never reassigned. The
        // last try's file was shown too, so its outcome is looked at as well.
        auto again = QUV_TRY(read_for_edit(manager.machine(), record.path));
        if (QUV_TRY(recorded_as_kept(manager, record, agent, action, again, replaces)))
            return {};
        if (attempt == edit_attempts)
            return fail(changed_by_another);
        step = QUV_TRY(change_once(manager, record, agent, action, std::move(again), replaces));
    }
    return {};
}

Status commit_removal_without_files(Manager& manager, const Installed& record)
{
    Change change = record.type == "skill" ? Change(SkillChange {}) : Change(ConfigChange {});
    auto pending = QUV_TRY(PendingChange::create(Action::remove, record, std::move(change)));
    return commit_change(manager, pending);
}

} // namespace quv::core::transactions
