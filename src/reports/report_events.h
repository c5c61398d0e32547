#pragma once

// The measurement events of the task reports an ingest run added: what the
// agents installed themselves, the skills they used, the task's end and the
// skills that failed.

#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "reports/measurement/state.h"
#include "reports/skill_index.h"

namespace quv::reports {

struct IngestedReport {
    // The kept report.
    nlohmann::json report;
    // Its agent's canonical id, or "other".
    std::string agent;
    // The line's `installed_skills` and `skill_errors`, read as its skills.
    nlohmann::json installed;
    nlohmann::json errors;
};

// Appends the events of each report not yet queued (by report id) and sorts
// the queue behind the batch in flight by time; `seen` learns every item
// named.
void queue_report_events(measurement::State& state, std::span<const IngestedReport> added, const SkillIndex& index);

} // namespace quv::reports
