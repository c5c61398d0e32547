#include "shell/commands/report_commands.h"

#include "core/agents/agents.h"
#include "report_skill/setup.h"
#include "shell/commands/answers.h"

namespace quv::shell {
namespace {

// Runs `body` with the report store, waiting for its lock; a lock broken by
// an earlier holder answers "Could not access reports." and runs nothing.
template<typename Body> Answer with_reports(const Native& native, Body&& body)
{
    auto store = native.reports()->lock();
    if (!store)
        return Answer::failure_text(std::string(reports::reports_broken_text));
    return answer_json(body(**store));
}

Answer set_collection(
    const Native& native, const std::function<Result<reports::Settings>(const reports::Reports&)>& change)
{
    return with_reports(native, [&](reports::Reports& store) -> Result<report_skill::Setup> {
        auto settings = QUV_TRY(change(store));
        return report_skill::reconcile(native.machine(), native.state(), settings);
    });
}

} // namespace

Status bind_report_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native)
{
    QUV_TRY(dispatcher.bind("report_setup", [native](const Arguments&, CommandContext&) {
        return with_reports(*native, [&](reports::Reports& store) -> Result<report_skill::Setup> {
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
        return with_reports(
            *native, [enabled](reports::Reports& store) { return store.set_upload_enabled(enabled); });
    }));
    return {};
}

} // namespace quv::shell
