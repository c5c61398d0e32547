/*
 * Counts the outbox by status and computes statistics overall, per agent and per skill.
 * `summarize` makes one pass that gathers pointers to the entries into groups, then hands each
 * group to Stat::of. The pointers live only within that call, and the result holds values alone.
 */
#include "reports/summary.h"

#include <algorithm>
#include <map>

namespace quv::reports {
namespace {

using Groups = std::map<std::string, std::vector<const Entry*>, std::less<>>;

// Largest group first, equal ones by key: a with 1 report, b with 3 and c with 3 come out as b, c,
// a.
std::vector<Stat> stats_of(const Groups& groups)
{
    std::vector<Stat> stats;
    stats.reserve(groups.size());
    for (const auto& [key, members] : groups)
        stats.push_back(Stat::of(key, members));
    // The map gave them in key order already; this keeps it among equals.
    std::ranges::stable_sort(stats, [](const Stat& a, const Stat& b) { return a.reports > b.reports; });
    return stats;
}

// An entry without an agent joins no agent group, and one with several skills joins a group for
// each. One report with skills a and b and another with only a give a 2 and b 1, which adds up to
// more than the total of 2.
void group(const Entry& entry, Groups& agents, Groups& skills)
{
    const ReportFacts& facts = entry.report.facts();
    if (facts.agent)
        agents[*facts.agent].push_back(&entry);
    for (const auto& skill : facts.skills)
        skills[skill].push_back(&entry);
}

} // namespace

Summary summarize(const std::vector<Entry>& entries, const InboxState& inbox)
{
    Summary summary;
    summary.total = entries.size();
    Groups agents, skills;
    std::vector<const Entry*> all;
    all.reserve(entries.size());
    for (const auto& entry : entries) {
        all.push_back(&entry);
        switch (entry.status) {
        case EntryStatus::pending:
            ++summary.pending;
            break;
        case EntryStatus::sent:
            ++summary.sent;
            break;
        case EntryStatus::rejected:
            ++summary.rejected;
            break;
        case EntryStatus::local:
            ++summary.local;
            break;
        }
        group(entry, agents, skills);
    }
    summary.invalid_lines = inbox.invalid;
    summary.last_ingest = inbox.last_ingest;
    summary.last_sync = inbox.last_sync;
    // With no entries this still gives the "all" row, with 0 reports and empty figures.
    summary.overall = Stat::of("all", all);
    summary.agents = stats_of(agents);
    summary.skills = stats_of(skills);
    return summary;
}

// The upload and registration flags and the inbox text are written as they stand; `summarize` does
// not set them, so the caller has to do so first.
void write_value(util::json::Ordered& out, const Summary& summary)
{
    using util::json::write_value;
    out = util::json::Ordered::object();
    write_value(out["uploadEnabled"], summary.upload_enabled);
    write_value(out["registered"], summary.registered);
    write_value(out["inbox"], summary.inbox);
    write_value(out["total"], summary.total);
    write_value(out["pending"], summary.pending);
    write_value(out["sent"], summary.sent);
    write_value(out["rejected"], summary.rejected);
    write_value(out["local"], summary.local);
    write_value(out["invalidLines"], summary.invalid_lines);
    write_value(out["lastIngest"], summary.last_ingest);
    write_value(out["lastSync"], summary.last_sync);
    write_value(out["overall"], summary.overall);
    write_value(out["agents"], summary.agents);
    write_value(out["skills"], summary.skills);
}

} // namespace quv::reports
