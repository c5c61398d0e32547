/*
 * Reads and writes the report settings as JSON and decides whether collection covers an agent.
 * Reading goes through the record table while writing is spelled out by hand, so a new member
 * needs both.
 */
#include "reports/settings.h"

#include <algorithm>

#include "util/json/read.h"

namespace quv::reports {
namespace {

using util::json::field;
using util::json::Presence;

constexpr util::json::Record<Settings, 3> settings_record { "struct Settings",
    {
        field<&Settings::upload>("upload", Presence::defaulted),
        field<&Settings::collect>("collect", Presence::defaulted),
        field<&Settings::off_agents>("off_agents", Presence::defaulted),
    } };

} // namespace

const util::json::Table<Settings> Settings::json_table = settings_record;

void write_value(util::json::Ordered& out, const Settings& settings)
{
    out = util::json::Ordered::object();
    out["upload"] = settings.upload;
    if (settings.collect)
        out["collect"] = *settings.collect;
    if (!settings.off_agents.empty())
        util::json::write_value(out["off_agents"], settings.off_agents);
}

Settings settings_of_text(std::string_view text)
{
    auto read = util::json::read_text<Settings>(text);
    return read ? std::move(*read) : Settings {};
}

bool collects_for(const Settings& settings, std::string_view agent_id)
{
    // An unset `collect` is not equal to true, so collection stays off until the user chooses. The
    // agent id must match an entry exactly, case included.
    return settings.collect == true
        && std::ranges::find(settings.off_agents, agent_id) == settings.off_agents.end();
}

} // namespace quv::reports
