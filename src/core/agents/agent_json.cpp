/*
 * Writes an agent as ordered JSON, where the order of the assignments is the order of the keys;
 * the first path that cannot be turned into text ends it with that error.
 */
#include "core/agents/agent_json.h"

#include "core/files/path_text.h"

namespace quv::core {

Result<nlohmann::ordered_json> to_json(const Agent& agent)
{
    nlohmann::ordered_json json;
    json["id"] = agent.id;
    json["name"] = agent.name;
    json["command"] = agent.command;
    json["root"] = QUV_TRY(path_text(agent.root));
    json["skills"] = QUV_TRY(path_text(agent.skills));
    json["config"] = QUV_TRY(path_text(agent.config));
    json["format"] = agent.format;
    json["detected"] = agent.detected;
    json["evidence"] = agent.evidence;
    // Set first so that the key exists, as null, without a binary.
    json["binary"] = nullptr;
    if (agent.binary)
        json["binary"] = QUV_TRY(path_text(*agent.binary));
    json["skillCount"] = agent.skill_count;
    return json;
}

} // namespace quv::core
