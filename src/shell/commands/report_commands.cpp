/*
 * Gives the page the report store: collection settings, upload, report lists and measurement. Work
 * on the store goes through with_reports, which holds the store's lock for one body and turns its
 * result into an answer. The skill index is fetched before that lock is taken. Collection changes
 * are followed by a reconcile of the report skill, and measurement changes wake the loop after the
 * lock is gone. A sync queues under the lock but sends after releasing it.
 */
#include "shell/commands/report_commands.h"

#include <chrono>

#include "core/agents/agents.h"
#include "report_skill/setup.h"
#include "reports/retry_time.h"
#include "reports/skill_index.h"
#include "reports/transport.h"
#include "reports/upload.h"
#include "shell/commands/answers.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

namespace {

// Runs `body` with the report store, waiting for its lock; a lock broken by
// an earlier holder answers "Could not access reports." and runs nothing.
template<typename Body> Answer with_reports(const Native& native, Body&& body)
{
    auto store = native.reports()->lock();
    if (!store)
        return Answer::failure_text(std::string(reports::reports_broken_text));
    // The body and the building of the answer both run under the lock, so a body works on the
    // store it is given and must not lock the reports again.
    return answer_json(body(**store));
}

std::int64_t now_ms()
{
    return reports::epoch_ms(util::time::SystemClock());
}

// Brings the inventory up to date; whatever fails is left for the next try.
void take_inventory(const Native& native, const reports::Reports& store)
{
    (void)native.measurement().take_inventory(store, now_ms());
}

// A measurement command wakes the loop once it succeeded, so that the change
// is shared at once.
Answer waking(const Native& native, Answer answer)
{
    // The answer arrives finished, so with_reports has returned and its lock is free before the
    // loop is woken. A failed command wakes nothing.
    if (answer.ok)
        native.wake_measurement();
    return answer;
}

// Makes the change, then brings the report skill in line with the settings the change returned,
// both under one lock so that no other holder comes between. A change that fails stops before the
// reconcile.
Answer set_collection(
    const Native& native, const std::function<Result<reports::Settings>(const reports::Reports&)>& change)
{
    return with_reports(native, [&](reports::Reports& store) -> Result<report_skill::Setup> {
        auto settings = QUV_TRY(change(store));
        return report_skill::reconcile(native.machine(), native.state(), settings);
    });
}

} // namespace

Status bind_report_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native, ReportUpload upload)
{
    QUV_TRY(dispatcher.bind("report_setup", [native](const Arguments&, CommandContext&) {
        return with_reports(*native, [&](reports::Reports& store) -> Result<report_skill::Setup> {
            // Only asks for the current setup; unlike the two setters below it does not reconcile.
            return report_skill::current(native->machine(), store.settings());
        });
    }));
    QUV_TRY(dispatcher.bind("set_report_collect", [native](const Arguments& args, CommandContext&) {
        bool enabled = args.boolean("enabled");
        return set_collection(
            *native, [enabled](const reports::Reports& store) { return store.set_collect(enabled); });
    }));
    QUV_TRY(dispatcher.bind("set_report_agent", [native](const Arguments& args, CommandContext&) {
        std::string agent_id = args.text("agentId");
        bool enabled = args.boolean("enabled");
        auto agents = core::agents(native->machine());
        // Checked before the store is touched, so an unknown agent id leaves the settings as they
        // were.
        if (!core::find_agent(agents, agent_id))
            return Answer::failure_text("Ajan bulunamadı.");
        return set_collection(*native,
            [&](const reports::Reports& store) { return store.set_agent_collect(agent_id, enabled); });
    }));
    QUV_TRY(dispatcher.bind("get_report_upload", [native](const Arguments&, CommandContext&) {
        return with_reports(
            *native, [](reports::Reports& store) -> Result<bool> { return store.upload_enabled(); });
    }));
    QUV_TRY(dispatcher.bind("set_report_upload", [native](const Arguments& args, CommandContext&) {
        bool enabled = args.boolean("enabled");
        // This is the switch that reports_sync tests before it queues or sends.
        return with_reports(
            *native, [enabled](reports::Reports& store) { return store.set_upload_enabled(enabled); });
    }));
    QUV_TRY(dispatcher.bind("reports_summary", [native](const Arguments&, CommandContext&) {
        // Fetched outside the lock, so that other users of the store do not wait for it.
        auto index = native->skill_index();
        return with_reports(*native, [&](reports::Reports& store) -> Result<reports::Summary> {
            (void)store.queue_task_reports(index, now_ms());
            // Read after the queueing, so that newly taken-in task reports count. The queueing
            // result is dropped: if it fails, the summary shows what the store already has.
            return store.summary();
        });
    }));
    QUV_TRY(dispatcher.bind("reports_list", [native](const Arguments& args, CommandContext&) {
        // A missing limit means 100; a given one, such as 20, is passed on unchanged.
        std::uint64_t limit = args.has("limit") ? args.unsigned_integer("limit") : 100;
        auto index = native->skill_index();
        return with_reports(*native, [&](reports::Reports& store) -> Result<std::vector<reports::Entry>> {
            (void)store.queue_task_reports(index, now_ms());
            return store.list(limit);
        });
    }));
    QUV_TRY(dispatcher.bind("reports_sync", [native, upload](const Arguments&, CommandContext&) {
        auto index = native->skill_index();
        // First stage, under the lock: with upload off it fails before anything is queued. Here a
        // queueing error ends the command, unlike in the two listing commands. The null result
        // only says that the stage went through.
        Answer ingested = with_reports(*native, [&](reports::Reports& store) -> Result<util::json::Ordered> {
            if (!store.upload_enabled())
                return fail(std::string(reports::upload_off_text));
            QUV_TRY(store.queue_task_reports(index, now_ms()));
            return util::json::Ordered(nullptr);
        });
        if (!ingested.ok)
            return ingested;
        auto http = reports::Http::create(upload.endpoints);
        if (!http)
            return Answer::failure_text(http.error());
        // Second stage: with_reports has released the lock, and sync gets the reports handle
        // itself and not a locked store, so the lock is not held around the whole transfer.
        return answer_json(
            reports::sync({ *native->reports(), *native->sender(), *http, *upload.keys }, now_ms()));
    }));
    QUV_TRY(dispatcher.bind("get_measurement_status", [native](const Arguments&, CommandContext&) {
        return with_reports(*native, [](reports::Reports& store) -> Result<reports::measurement::Status> {
            return store.measurement_status();
        });
    }));
    QUV_TRY(dispatcher.bind("set_measurement_enabled", [native](const Arguments& args, CommandContext&) {
        bool enabled = args.boolean("enabled");
        auto index = native->skill_index();
        return waking(*native,
            with_reports(*native, [&](reports::Reports& store) -> Result<reports::measurement::Status> {
                // Reports written while measurement was off are taken in
                // without events before it starts.
                if (enabled && !store.measurement_status().enabled)
                    QUV_TRY(store.queue_task_reports(index, now_ms()));
                // The order matters: old reports first, then the switch, then the inventory.
                // Switching on when already on skips the first step, and switching off does only
                // the switch. The status is taken before the inventory, whose failure does not
                // undo the change.
                auto status = QUV_TRY(store.set_measurement_enabled(enabled));
                if (enabled)
                    take_inventory(*native, store);
                return status;
            }));
    }));
    QUV_TRY(dispatcher.bind("measurement_feedback", [native](const Arguments& args, CommandContext&) {
        std::string item_id = args.text("itemId");
        bool useful = args.boolean("useful");
        auto agent_id = args.optional_text("agentId");
        auto index = native->skill_index();
        return waking(
            *native, with_reports(*native, [&](reports::Reports& store) -> Result<util::json::Ordered> {
                // A failed inventory is ignored, while a failed queueing of task reports below
                // ends the command before the feedback is stored.
                take_inventory(*native, store);
                QUV_TRY(store.queue_task_reports(index, now_ms()));
                const auto& refs = *native->refs();
                // The item reference is tried first, then the report reference. When neither knows
                // the id, the feedback is queued under the id as the page sent it.
                auto reference = refs.item_ref(item_id, native->live().get());
                if (!reference)
                    reference = refs.report_ref(item_id);
                QUV_TRY(store.queue_feedback(reference.value_or(item_id), agent_id, useful, now_ms()));
                return util::json::Ordered(nullptr);
            }));
    }));
    QUV_TRY(dispatcher.bind("measurement_forget", [native](const Arguments&, CommandContext&) {
        // Only the request is made under the lock; the wake follows when it succeeded, so the loop
        // can act on it without waiting for its next turn.
        return waking(*native, with_reports(*native, [](reports::Reports& store) {
            return store.request_measurement_forget(now_ms());
        }));
    }));
    return {};
}

} // namespace quv::shell
