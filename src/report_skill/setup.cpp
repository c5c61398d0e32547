/*
 * Answers how the report skill stands for each agent and starts the changes. current only reads,
 * reconcile detects the agents and plans, and adopt does the same at start-up once collection has
 * been chosen or a copy of ours is found. The answers of current and plan are both built by
 * setup_of from the rows of statuses, which are read from disk on each call, and the write_value
 * overloads turn them into JSON.
 */
#include "report_skill/setup.h"

#include <algorithm>

#include "core/agents/agents.h"
#include "core/created/paths.h"

namespace quv::report_skill {
namespace {

bool reads(const std::vector<std::filesystem::path>& list, const std::filesystem::path& folder)
{
    return std::ranges::any_of(
        list, [&](const auto& item) { return core::created::same_path(item, folder); });
}

} // namespace

// Works in two passes: every detected agent is located first, because each row then compares its
// copy with those of all the others.
std::vector<AgentStatus> statuses(std::span<const core::Agent> agents, const core::Machine& machine,
    const reports::Settings& settings, std::string_view rendered, std::span<const Failure> failures)
{
    // detected, lists and located run in step: index i means the same agent in all three.
    std::vector<const core::Agent*> detected;
    std::vector<std::vector<std::filesystem::path>> lists;
    for (const auto& agent : agents)
        if (agent.detected) {
            detected.push_back(&agent);
            lists.push_back(folders(agent, machine));
        }
    std::vector<Located> located;
    for (const core::Agent* agent : detected)
        located.push_back(locate(*agent, machine, rendered));
    // Two agents share a copy when each finds the same one. An agent that also reads
    // another agent's folder but finds a copy earlier in its own list does not use
    // that one, so neither side names the other.
    auto same_copy = [&](std::size_t i, std::size_t j) {
        // Both paths are tested before they are read, so two agents without a copy share nothing.
        return located[i].path && located[j].path && core::created::same_path(*located[i].path, *located[j].path);
    };
    std::vector<AgentStatus> rows;
    for (std::size_t i = 0; i < detected.size(); ++i) {
        const core::Agent& agent = *detected[i];
        const Located& found = located[i];
        AgentStatus row { agent.id, agent.name, reports::collects_for(settings, agent.id), found.state };
        // A foreign folder has a path as well, so its row also names the agents that find the same
        // one.
        if (found.path) {
            row.path = found.path->string();
            for (std::size_t j = 0; j < detected.size(); ++j)
                if (j != i && same_copy(i, j))
                    row.shared_with.push_back(detected[j]->id);
        }
        // Takes the first match in the order of failures, which plan fills in sorted folder order,
        // not in the agent's own order. A failure in a shared folder shows on the row of each
        // agent that reads it.
        auto failure
            = std::ranges::find_if(failures, [&](const Failure& f) { return reads(lists[i], f.folder); });
        if (failure != failures.end())
            row.error = failure->text;
        rows.push_back(std::move(row));
    }
    return rows;
}

Setup setup_of(std::span<const core::Agent> agents, const core::Machine& machine,
    const reports::Settings& settings, std::string_view rendered, std::span<const Failure> failures)
{
    return Setup { settings.collect, settings.off_agents,
        statuses(agents, machine, settings, rendered, failures) };
}

Setup current(const core::Machine& machine, const reports::Settings& settings)
{
    auto agents = core::detect_agents(machine);
    // With no failures passed in, no row carries an error; those texts exist only in the answer of
    // the plan that met them.
    return setup_of(agents, machine, settings, render(machine.home()), {});
}

Setup reconcile(
    const core::Machine& machine, const std::filesystem::path& support, const reports::Settings& settings)
{
    auto agents = core::detect_agents(machine);
    // No stop token is passed, so this plan goes through all folders.
    return plan(agents, machine, support, settings);
}

Status adopt(const core::Machine& machine, const std::filesystem::path& support, const reports::Reports& store,
    const std::stop_token& stop)
{
    reports::Settings settings = store.settings();
    // A choice already made, either way, skips the search and goes straight to the plan.
    if (!settings.collect) {
        std::string rendered = render(machine.home());
        // Every agent of the table counts, found on this machine or not.
        auto table = core::agents(machine);
        bool found = std::ranges::any_of(table, [&](const core::Agent& agent) {
            return std::ranges::any_of(folders(agent, machine), [&](const auto& folder) {
                SkillState state = folder_state(folder, rendered);
                // A foreign entry is no sign that the user had our skill, so it does not turn
                // collection on.
                return state == SkillState::current || state == SkillState::outdated;
            });
        });
        // While collection stays unset there is nothing to plan, so the
        // agents are not detected: that waits for the login shell.
        if (!found || stop.stop_requested())
            return {};
        // The choice is saved before any folder changes, and the plan works with the settings that
        // come back. If saving fails, the folders stay as they were.
        settings = QUV_TRY(store.set_collect(true));
    }
    // Failures in single folders are dropped here on purpose: they must not make the start-up step
    // fail.
    static_cast<void>(plan(core::detect_agents(machine), machine, support, settings, stop));
    return {};
}

void write_value(util::json::Ordered& out, const AgentStatus& status)
{
    using util::json::write_value;
    out = util::json::Ordered::object();
    write_value(out["agentId"], status.agent_id);
    write_value(out["name"], status.name);
    write_value(out["enabled"], status.enabled);
    out["state"] = std::string(state_text(status.state));
    // An absent path or error leaves its key out, while sharedWith is written even when empty.
    if (status.path)
        write_value(out["path"], *status.path);
    write_value(out["sharedWith"], status.shared_with);
    if (status.error)
        write_value(out["error"], *status.error);
}

void write_value(util::json::Ordered& out, const Setup& setup)
{
    using util::json::write_value;
    out = util::json::Ordered::object();
    write_value(out["collect"], setup.collect);
    write_value(out["off"], setup.off);
    write_value(out["agents"], setup.agents);
}

} // namespace quv::report_skill
