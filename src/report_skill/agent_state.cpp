/*
 * Judges only the agent's own skills folder, and tells a copy of ours from anything else by the
 * marker inside SKILL.md.
 */
#include "report_skill/agent_state.h"

#include <system_error>

#include "core/files/read_optional.h"

namespace quv::report_skill {

std::string agent_state(const core::Agent& agent, const std::filesystem::path&)
{
    std::filesystem::path folder = agent.skills / "quv-report";
    std::error_code error;
    // Asks about the link itself, so a dangling link counts as an entry and reads as "foreign".
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
        return "missing";
    auto text = core::read_optional(folder / "SKILL.md");
    if (text && *text && text->value().find(installed_marker) != std::string::npos)
        return "outdated";
    return "foreign";
}

} // namespace quv::report_skill
