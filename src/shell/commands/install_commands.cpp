/*
 * Carries out installs, removals, on/off switches, repairs and the clearing of an interrupted
 * change, and reports agent health. Changes run on the manager inside with_workspace, while health
 * reads only a snapshot. Install and repair first take the install job hold and prepare the item,
 * with its possible network requests, before they enter the workspace. After a successful install
 * or removal the report store is told and the measurement loop is woken, once the workspace call
 * has returned. The handlers share one constant command object.
 */
#include "shell/commands/install_commands.h"

#include "core/agents/agents.h"
#include "core/files/path_text.h"
#include "core/install/progress.h"
#include "core/transactions/set_aside.h"
#include "pin_check/for_item.h"
#include "reports/retry_time.h"
#include "shell/commands/answers.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

namespace {

// Every stage of an install or repair goes to the page as one event, sent
// before the install goes on; the event is a courtesy and never stops it.
core::ProgressCallback progress_events(CommandContext& context)
{
    // The context is captured by reference, so the callback may be used only while the command is
    // still running; here it is handed to manager calls that finish before the handler returns.
    return [&context](
               core::Progress progress) { context.emit("install-progress", util::json::to_json(progress)); };
}

// The item and its commit-pin verdict as the install receives them. Items of
// the compiled-in catalog carry no verdict; a site item is resolved when it
// has no recipe yet, stored, and its pin checked before the workspace lock is
// taken, so that a slow site or GitHub never holds it.
struct PreparedItem {
    core::Item item;
    // Empty for an item that did not come from the live catalog. Empty is a different state from
    // false, so pass the optional on as it is.
    std::optional<bool> verdict;
};

// Looks in the live catalog first and falls back to the compiled-in items when there is no live
// catalog or it does not know the id. Each step that fails ends the preparation with its own
// error, before the workspace has been touched.
Result<PreparedItem> prepare_item(
    const Native& native, std::string_view id, const util::http::Endpoints& endpoints)
{
    const auto& live = native.live();
    auto record = live ? live->find(id) : std::nullopt;
    if (!record)
        return PreparedItem { QUV_TRY(native.item(id)), std::nullopt };
    if (!record->item.install) {
        QUV_TRY(live->resolve(*record));
        // The record held here was read before the resolve, so it is looked up again to get what
        // the live catalog holds now. The entry may be gone by then, hence the second test.
        record = live->find(id);
        if (!record)
            return fail("Catalog entry was not found.");
    }
    // Comes after the resolve, so that the record stored is one with its recipe. A failure here
    // also skips the pin check.
    QUV_TRY(live->persist(*record));
    auto verdict = QUV_TRY(pin_check::for_item(native.state(), record->item, endpoints));
    return PreparedItem { std::move(record->item), verdict };
}

// The answer of `set_aside_interrupted_change`: {record, read, left}, the
// paths as texts.
Result<util::json::Ordered> set_aside_json(const core::transactions::SetAside& done)
{
    util::json::Ordered json;
    json["record"] = QUV_TRY(core::path_text(done.record));
    json["read"] = done.read;
    // Set up before the loop, so that an empty list is answered as [] and not as a missing key. A
    // path without a text form fails the whole answer; it is not left out.
    auto& left = json["left"] = util::json::Ordered::array();
    for (const auto& path : done.left)
        left.push_back(QUV_TRY(core::path_text(path)));
    return json;
}

// What the handlers share. The methods are const and keep what they need for one call in locals.
struct InstallCommands {
    std::shared_ptr<const Native> native;
    util::http::Endpoints endpoints;
    health::ReportSkillState report_skill_state;

    Answer install_item(const Arguments& args, CommandContext& context) const
    {
        // Held until the method returns, so it spans the preparation, the workspace change and the
        // measurement note. repair_install takes the same hold; removing and switching do not.
        auto job = native->install_jobs()->hold();
        std::string id = args.text("id");
        std::string agent_id = args.text("agentId");
        auto prepared = prepare_item(*native, id, endpoints);
        if (!prepared)
            return Answer::failure_text(prepared.error());
        // The item and its verdict are ready by now, so the workspace is entered only for the
        // install itself.
        auto installed = with_workspace(*native->workspace(), [&](core::Manager& manager) {
            return manager.install_checked(
                prepared->item, agent_id, prepared->verdict, progress_events(context), endpoints);
        });
        if (!installed)
            return Answer::failure_text(installed.error());
        // Reached only after a successful install. The note comes before the wake, so that the
        // woken loop can find the install already queued.
        note_app_install(id, agent_id);
        native->wake_measurement();
        return answer_json(installed);
    }

    // With measurement on, the install goes into the measurement queue. The
    // workspace lock is released by now: the two are never held together.
    void note_app_install(const std::string& id, const std::string& agent_id) const
    {
        // Nothing here can change the install's answer: a broken lock, measurement switched off or
        // an item without a reference ends the note quietly, and the outcome of the queueing is
        // dropped.
        auto store = native->reports()->lock();
        if (!store || !(*store)->measurement_status().enabled)
            return;
        if (auto reference = native->refs()->item_ref(id, native->live().get()))
            (void)(*store)->observe_app_install(
                *reference, agent_id, reports::epoch_ms(util::time::SystemClock()));
    }

    // With measurement on, the agents' folders are compared with what was
    // last seen, so that the removal is shared.
    void take_inventory() const
    {
        if (auto store = native->reports()->lock())
            (void)native->measurement().take_inventory(**store, reports::epoch_ms(util::time::SystemClock()));
    }

    // The inventory is taken after the removal, because the comparison has to see the folders
    // without the skill, and the loop is woken last. A failed removal does neither. Success is
    // answered with null.
    Answer remove_item(const Arguments& args) const
    {
        std::string id = args.text("id");
        auto removed = with_workspace(
            *native->workspace(), [&](core::Manager& manager) { return manager.remove(id); });
        if (!removed)
            return Answer::failure_text(removed.error());
        take_inventory();
        native->wake_measurement();
        return Answer::success(nullptr);
    }

    // Answers with the manager's own result. Unlike install and removal, it neither notes anything
    // for measurement nor wakes the loop.
    Answer set_install_enabled(const Arguments& args) const
    {
        std::string id = args.text("id");
        bool enabled = args.boolean("enabled");
        return answer_json(with_workspace(
            *native->workspace(), [&](core::Manager& manager) { return manager.set_enabled(id, enabled); }));
    }

    // Starts from an install record and not from an item: the record id is looked up in a
    // snapshot, the item id found there is prepared as for an install, and the manager then
    // repairs that record.
    Answer repair_install(const Arguments& args, CommandContext& context) const
    {
        auto job = native->install_jobs()->hold();
        std::string record_id = args.text("recordId");
        auto snapshot = native->snapshot();
        if (!snapshot)
            return Answer::failure_text(snapshot.error());
        // This reference and the iterator below point into the snapshot, so the snapshot has to
        // stay alive until the item id has been used.
        const auto& installed = snapshot->store().installed;
        auto record = std::ranges::find(installed, record_id, &core::Installed::id);
        if (record == installed.end())
            return Answer::failure_text("Kurulum kaydı bulunamadı.");
        auto prepared = prepare_item(*native, record->item_id, endpoints);
        if (!prepared)
            return Answer::failure_text(prepared.error());
        // The manager gets the record id and not the snapshot's record: the preparation may have
        // taken a while, and the snapshot is only as fresh as the moment it was read.
        return answer_json(with_workspace(*native->workspace(), [&](core::Manager& manager) {
            return manager.repair_checked(
                record_id, prepared->item, prepared->verdict, progress_events(context), endpoints);
        }));
    }

    // The answer is built inside the workspace call, so a failed set-aside and a path without a
    // text form come out as the same kind of failure.
    Answer set_aside_interrupted_change() const
    {
        auto done
            = with_workspace(*native->workspace(), [](core::Manager& manager) -> Result<util::json::Ordered> {
                  return set_aside_json(QUV_TRY(core::transactions::set_aside_pending(manager)));
              });
        if (!done)
            return Answer::failure_text(done.error());
        return Answer::success(std::move(*done));
    }

    // Agents are detected anew on each call and matched with the snapshot's installs. The
    // workspace is not entered.
    Answer agent_health() const
    {
        auto snapshot = native->snapshot();
        if (!snapshot)
            return Answer::failure_text(snapshot.error());
        auto agents = core::detect_agents(native->machine());
        auto rows
            = health::agent_health(agents, snapshot->store().installed, native->home(), report_skill_state);
        return Answer::success(util::json::to_json(rows));
    }
};

} // namespace

Status bind_install_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native,
    util::http::Endpoints endpoints, health::ReportSkillState report_skill_state)
{
    // A shared pointer lets the handlers below use one object and keeps it alive as long as one of
    // them is bound.
    auto commands = std::make_shared<const InstallCommands>(
        InstallCommands { std::move(native), std::move(endpoints), std::move(report_skill_state) });
    QUV_TRY(dispatcher.bind("install_item", [commands](const Arguments& args, CommandContext& context) {
        return commands->install_item(args, context);
    }));
    QUV_TRY(dispatcher.bind("remove_item",
        [commands](const Arguments& args, CommandContext&) { return commands->remove_item(args); }));
    QUV_TRY(dispatcher.bind("set_install_enabled",
        [commands](const Arguments& args, CommandContext&) { return commands->set_install_enabled(args); }));
    QUV_TRY(dispatcher.bind("repair_install", [commands](const Arguments& args, CommandContext& context) {
        return commands->repair_install(args, context);
    }));
    QUV_TRY(dispatcher.bind("set_aside_interrupted_change",
        [commands](const Arguments&, CommandContext&) { return commands->set_aside_interrupted_change(); }));
    QUV_TRY(dispatcher.bind(
        "agent_health", [commands](const Arguments&, CommandContext&) { return commands->agent_health(); }));
    return {};
}

} // namespace quv::shell
