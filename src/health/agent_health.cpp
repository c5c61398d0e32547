/*
 * Reports each agent's health and writes the reports as JSON. agent_health() reads an agent's
 * configuration once and uses that one result for the configuration status, the server count and
 * the record checks, so they describe the same moment. It then combines folder, configuration and
 * record findings into the agent's ok flag. The write_value functions turn finished reports into
 * objects without looking at the disk again.
 */
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/files/file_status.h"
#include "health/health.h"
#include "util/crypto/random.h"
#include "util/text/utf8.h"

namespace quv::health {

namespace {

// Whether a new file can be made in the folder; the probe file is deleted at
// once.
bool probe(const std::filesystem::path& folder)
{
    // Only a name that is already taken leads to another try with a new suffix; other errors mean
    // the folder cannot be written.
    for (;;) {
        auto suffix = util::crypto::random_alphanumeric(6);
        if (!suffix)
            return false;
        auto path = folder / (".quv-probe-" + *suffix);
        // O_EXCL makes the call fail on an existing name, so the unlink below removes only a file
        // created here.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

// Has three answers: true or false from a probe, and none when there is nothing to judge, either
// because the agent is not detected and has no skills folder or because no parent folder exists.
std::optional<bool> skills_writable(const core::Agent& agent)
{
    if (core::folder_at(agent.skills))
        return probe(agent.skills);
    if (!agent.detected)
        return std::nullopt;
    // The skills folder may not have been created yet, so the nearest existing parent is probed
    // instead. With /home/u present but not /home/u/.x, the path /home/u/.x/skills is judged by
    // /home/u.
    for (auto folder = agent.skills.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (core::folder_at(folder))
            return probe(folder);
        // The root is its own parent, so without this stop the loop would never end.
        if (folder == folder.parent_path())
            break;
    }
    return std::nullopt;
}

const char* config_word(core::ConfigRead::State state)
{
    switch (state) {
    case core::ConfigRead::State::ok:
        return "ok";
    case core::ConfigRead::State::missing:
        return "missing";
    case core::ConfigRead::State::invalid:
        return "invalid";
    }
    // Reached only by a value outside the enumeration, which is reported as invalid.
    return "invalid";
}

// File names can hold arbitrary bytes while JSON text must be UTF-8, so bad bytes are replaced
// here rather than passed on.
std::string path_json(const std::filesystem::path& path)
{
    return util::text::lossy_utf8(path.native());
}

} // namespace

std::vector<AgentStatus> agent_health(std::span<const core::Agent> agents,
    std::span<const core::Installed> records, const std::filesystem::path& home,
    const ReportSkillState& report_skill_state)
{
    std::vector<AgentStatus> statuses;
    for (const auto& agent : agents) {
        AgentStatus status;
        status.agent = agent;
        status.skills_dir_exists = core::folder_at(agent.skills);
        status.skills_dir_writable = skills_writable(agent);
        auto config = core::read_config(agent);
        status.config_status = config_word(config.state);
        if (config.state == core::ConfigRead::State::invalid)
            status.config_error = config.error;
        // Sums over the maps, since one configuration can hold servers in more than one place.
        for (const auto& map : core::server_maps(config, agent))
            status.mcp_servers += map.size();
        for (const auto& record : records) {
            // Disabled records are left out entirely, so they neither appear in the report nor
            // affect ok.
            if (record.agent_id == agent.id && !record.disabled)
                status.records.push_back(check_record(record, agent, config));
        }
        // Calling an empty std::function would throw, so without a callback the state is
        // "missing".
        status.report_skill = report_skill_state ? report_skill_state(agent, home) : "missing";
        // An undetected agent is ok whatever was found. For a detected one, an unknown writability
        // passes, because an empty optional differs from false; a missing configuration passes
        // too, and so does an empty record list. The report skill's state plays no part.
        status.ok = !agent.detected
            || (status.skills_dir_writable != false && config.state != core::ConfigRead::State::invalid
                && std::ranges::all_of(
                    status.records, [](const RecordCheck& check) { return check.status == "ok"; }));
        statuses.push_back(std::move(status));
    }
    return statuses;
}

// Replaces whatever out held with a new object.
void write_value(util::json::Ordered& out, const RecordCheck& check)
{
    out = util::json::Ordered::object();
    out["id"] = check.id;
    out["itemId"] = check.item_id;
    out["name"] = check.name;
    out["type"] = check.type;
    out["path"] = util::text::lossy_utf8(check.path);
    out["status"] = check.status;
    util::json::write_value(out["detail"], check.detail);
    out["repairable"] = check.repairable;
}

void write_value(util::json::Ordered& out, const AgentStatus& status)
{
    const auto& agent = status.agent;
    out = util::json::Ordered::object();
    out["id"] = agent.id;
    out["name"] = agent.name;
    out["detected"] = agent.detected;
    out["evidence"] = agent.evidence;
    // Both branches are built as Ordered because the conditional operator needs a common type; an
    // agent without a binary gets null.
    out["binary"]
        = agent.binary ? util::json::Ordered(path_json(*agent.binary)) : util::json::Ordered(nullptr);
    out["root"] = path_json(agent.root);
    out["skillsDir"] = path_json(agent.skills);
    out["skillsDirExists"] = status.skills_dir_exists;
    util::json::write_value(out["skillsDirWritable"], status.skills_dir_writable);
    out["skillCount"] = agent.skill_count;
    out["config"] = path_json(agent.config);
    out["configStatus"] = status.config_status;
    util::json::write_value(out["configError"], status.config_error);
    out["mcpServers"] = status.mcp_servers;
    util::json::write_value(out["records"], status.records);
    out["reportSkill"] = status.report_skill;
    out["ok"] = status.ok;
}

} // namespace quv::health
