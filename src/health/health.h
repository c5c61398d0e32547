#pragma once

// Whether what the application installed into each agent is still in place.
// Only reads: every file-system and parse problem becomes a status with a
// detail text, never a failure. Not for deciding anything that writes; a
// change running at the same time may show as missing or modified.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/agent_config/agent_config.h"
#include "core/agents/agent.h"
#include "core/store/store.h"
#include "util/json/write.h"

namespace quv::health {

struct RecordCheck {
    std::string id;
    std::string item_id;
    std::string name;
    std::string type;
    std::string path;
    // "ok", "missing", "modified" or "unreadable".
    std::string status;
    std::optional<std::string> detail;
    // A repair can bring it back: the folder, the file or the entry is gone.
    bool repairable { false };

    friend bool operator==(const RecordCheck&, const RecordCheck&) = default;
};

struct AgentStatus {
    core::Agent agent;
    bool skills_dir_exists { false };
    std::optional<bool> skills_dir_writable;
    // "ok", "missing" or "invalid".
    std::string config_status;
    std::optional<std::string> config_error;
    std::uint64_t mcp_servers { 0 };
    std::vector<RecordCheck> records;
    // "missing", "current", "outdated" or "foreign".
    std::string report_skill;
    bool ok { true };
};

// The report skill's state in an agent, from the reports subsystem.
using ReportSkillState
    = std::function<std::string(const core::Agent& agent, const std::filesystem::path& home)>;

[[nodiscard]] std::vector<AgentStatus> agent_health(std::span<const core::Agent> agents,
    std::span<const core::Installed> records, const std::filesystem::path& home,
    const ReportSkillState& report_skill_state);

[[nodiscard]] RecordCheck check_record(
    const core::Installed& record, const core::Agent& agent, const core::ConfigRead& config);

// The keys in the order the health view shows them; paths that are not
// UTF-8 are written with replacement characters.
void write_value(util::json::Ordered& out, const RecordCheck& check);
void write_value(util::json::Ordered& out, const AgentStatus& status);

} // namespace quv::health
