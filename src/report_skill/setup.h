#pragma once

// The report skill per agent as the report commands answer it, and the
// operations that put copies where the report settings want them. Every
// operation here runs with the report store's lock held by the caller.

#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "core/agents/agent.h"
#include "core/agents/machine.h"
#include "report_skill/state.h"
#include "reports/reports.h"
#include "reports/settings.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::report_skill {

struct AgentStatus {
    std::string agent_id;
    std::string name;
    bool enabled { false };
    SkillState state { SkillState::missing };
    std::optional<std::string> path;
    // The other detected agents that read the folder holding `path`.
    std::vector<std::string> shared_with;
    // The first failure of the plan in one of this agent's folders.
    std::optional<std::string> error;
};

struct Setup {
    std::optional<bool> collect;
    std::vector<std::string> off;
    std::vector<AgentStatus> agents;
};

// A write or removal that failed in one skills folder.
struct Failure {
    std::filesystem::path folder;
    std::string text;
};

inline constexpr std::string_view other_files_text
    = "The quv-report folder holds other files. It was left unchanged.";

// One row per detected agent, in table order.
[[nodiscard]] std::vector<AgentStatus> statuses(std::span<const core::Agent> agents,
    const core::Machine& machine, const reports::Settings& settings, std::string_view rendered,
    std::span<const Failure> failures);

[[nodiscard]] Setup setup_of(std::span<const core::Agent> agents, const core::Machine& machine,
    const reports::Settings& settings, std::string_view rendered, std::span<const Failure> failures);

// The agents as they are; writes nothing.
[[nodiscard]] Setup current(const core::Machine& machine, const reports::Settings& settings);

// Decides which folders hold a copy, writes and removes copies accordingly
// and answers the outcome; a failure in one folder never stops the others.
// Once `stop` is requested no further folder is changed; the one under way
// is finished.
[[nodiscard]] Setup plan(std::span<const core::Agent> agents, const core::Machine& machine,
    const std::filesystem::path& support, const reports::Settings& settings,
    const std::stop_token& stop = {});

// `plan` with the agents detected now.
[[nodiscard]] Setup reconcile(
    const core::Machine& machine, const std::filesystem::path& support, const reports::Settings& settings);

// The start-up step: turns collection on when a copy of ours is found while
// the user never chose, then plans; `current` tells the outcome. Fails only
// when that choice cannot be saved. Stops before its next write once `stop`
// is requested, as the application may be ending.
[[nodiscard]] Status adopt(const core::Machine& machine, const std::filesystem::path& support,
    const reports::Reports& store, const std::stop_token& stop = {});

void write_value(util::json::Ordered& out, const AgentStatus& status);
void write_value(util::json::Ordered& out, const Setup& setup);

} // namespace quv::report_skill
