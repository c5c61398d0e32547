/*
 * Turns newly ingested reports into events on the measurement queue. For each accepted report the
 * skill lists are resolved through the index, `seen` is updated, and up to four events go in:
 * install, activation, task end and error. The task end is queued even when the lists are empty
 * and carries the bare report id, by which a later run knows the report again. Afterwards the
 * queue is sorted by time from `batch_len` on, leaving the front as it was.
 */
#include "reports/report_events.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_set>

namespace quv::reports {
namespace {

// The report members a task event carries along.
constexpr std::string_view task_members[] = { "id", "at", "agent", "model", "app", "os", "task", "outcome",
    "tokens", "turns", "tools", "duration_ms", "user", "flags", "checks" };

// Entries for which reported_skill gives nothing are dropped, and a list that is no array gives an
// empty one. `produced` starts empty for each list.
nlohmann::json mapped(const nlohmann::json& list, const measurement::PresenceMap& seen, const SkillIndex& index)
{
    nlohmann::json kept = nlohmann::json::array();
    std::set<std::string> produced;
    if (!list.is_array())
        return kept;
    for (const auto& entry : list) {
        if (auto skill = measurement::inventory::CatalogRefs::reported_skill(entry, seen, index.refs.get(), produced))
            kept.push_back(std::move(*skill));
    }
    return kept;
}

nlohmann::json skill_event(const std::string& id, std::string_view type, const nlohmann::json& at,
    const std::string& agent, nlohmann::json skills)
{
    return { { "id", id }, { "type", type }, { "at", at }, { "agent", agent }, { "skills", std::move(skills) } };
}

// Empty for an event that is no object or has no string id, so that such events in the queue are
// passed over instead of throwing.
std::string id_of(const nlohmann::json& event)
{
    if (!event.is_object())
        return {};
    auto id = event.find("id");
    return id != event.end() && id->is_string() ? id->get<std::string>() : std::string();
}

} // namespace

void queue_report_events(measurement::State& state, std::span<const IngestedReport> added, const SkillIndex& index)
{
    std::unordered_set<std::string> queued;
    for (const auto& event : state.queue)
        queued.insert(id_of(event));
    for (const auto& ingested : added) {
        const auto& report = ingested.report;
        // The report must hold `id` as a string, and `at` and `skills` too: operator[] on a
        // constant JSON object does not add a missing key.
        std::string report_id = report["id"].get<std::string>();
        // The insert also catches the same report twice within `added`. Reports of "other" are
        // skipped before it and leave no id.
        if (ingested.agent == "other" || !queued.insert(report_id).second)
            continue;
        const auto& at = report["at"];
        const auto& agent = ingested.agent;
        // All three lists are mapped before `seen` changes below, so a report's own installs do
        // not affect how its skills resolve.
        auto active = mapped(report["skills"], state.seen, index);
        auto installed = mapped(ingested.installed, state.seen, index);
        auto errors = mapped(ingested.errors, state.seen, index);

        if (!installed.empty()) {
            for (auto& skill : installed) {
                skill["installed_via"] = measurement::via_agent;
                // An install overwrites what `seen` had, while skills in use are added below only
                // when new; one both installed and used in this report therefore stays
                // `via_agent`.
                state.seen.insert_or_assign(
                    skill["id"].get<std::string>(), measurement::Presence { agent, std::string(measurement::via_agent) });
            }
            state.queue.push_back(skill_event(report_id + "-install", "install", at, agent, std::move(installed)));
        }
        if (!active.empty()) {
            for (const auto& skill : active) {
                auto via = skill.find("installed_via");
                state.seen.try_emplace(skill["id"].get<std::string>(),
                    measurement::Presence { agent,
                        via != skill.end() && via->is_string() ? via->get<std::string>()
                                                               : std::string(measurement::via_found) });
            }
            // `active` is copied here because the task event below takes the list over.
            state.queue.push_back(skill_event(report_id + "-active", "skill_activated", at, agent, active));
        }
        nlohmann::json task = nlohmann::json::object();
        for (std::string_view key : task_members) {
            if (auto value = report.find(key); value != report.end())
                task[std::string(key)] = *value;
        }
        task["type"] = "task_end";
        task["skills"] = std::move(active);
        state.queue.push_back(std::move(task));
        if (!errors.empty())
            state.queue.push_back(skill_event(report_id + "-error", "error", at, agent, std::move(errors)));
    }

    // Taken after the last push_back, which can invalidate iterators. With a batch_len of 3 and 5
    // events the last two are sorted; a batch_len past the end sorts nothing.
    auto behind = state.queue.begin()
        + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(state.batch_len, state.queue.size()));
    auto time_of = [](const nlohmann::json& event) -> std::optional<std::int64_t> {
        if (!event.is_object())
            return std::nullopt;
        auto at = event.find("at");
        if (at == event.end() || !at->is_number_integer())
            return std::nullopt;
        // Clamped before the cast: 9223372036854775808 becomes INT64_MAX, not a negative time that
        // would sort early.
        if (at->is_number_unsigned())
            return static_cast<std::int64_t>(std::min<std::uint64_t>(at->get<std::uint64_t>(), INT64_MAX));
        return at->get<std::int64_t>();
    };
    // An event without a whole `at` compares below every time and goes first. The stable sort
    // keeps the events of one report in the order they were queued, since they share `at`.
    std::stable_sort(behind, state.queue.end(),
        [&](const nlohmann::json& a, const nlohmann::json& b) { return time_of(a) < time_of(b); });
}

} // namespace quv::reports
