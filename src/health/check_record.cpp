/*
 * Compares what was recorded at installation with what is there now. check_record() copies the
 * identifying fields, then sends "skill" records to the folder check and other types to the
 * configuration check. Each check ends at its first finding and stores it through verdict(), so
 * the order of the tests decides which status is given. Only findings where the folder, file or
 * entry is gone are marked repairable.
 */
#include "core/archive/tree_hash.h"
#include "core/files/os_error.h"
#include "health/health.h"

namespace quv::health {

namespace {

RecordCheck copied(const core::Installed& record)
{
    RecordCheck check;
    check.id = record.id;
    check.item_id = record.item_id;
    check.name = record.name;
    check.type = record.type;
    check.path = record.path;
    return check;
}

void verdict(
    RecordCheck& check, std::string status, std::optional<std::string> detail, bool repairable = false)
{
    check.status = std::move(status);
    check.detail = std::move(detail);
    check.repairable = repairable;
}

// An absent key and an explicit null read the same, so same_entry() sees no difference between
// them.
nlohmann::json member_or_null(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nlohmann::json() : *found;
}

// For the opencode format only three keys count: a change to "enabled" alone leaves the entry the
// same. For other formats the whole values must be equal, though key order does not matter.
bool same_entry(const nlohmann::json& entry, const nlohmann::json& recorded, const core::Agent& agent)
{
    if (agent.format != "opencode")
        return entry == recorded;
    for (const char* key : { "type", "url", "command" }) {
        if (member_or_null(entry, key) != member_or_null(recorded, key))
            return false;
    }
    return true;
}

void check_skill(RecordCheck& check, const core::Installed& record)
{
    std::filesystem::path path(record.path);
    std::error_code error;
    // Links are not followed, so a link standing where the folder was is reported as modified even
    // if its target is intact.
    auto status = std::filesystem::symlink_status(path, error);
    // Tested before the error code, which may also be set for a path that does not exist; the
    // other order could report a deleted skill as unreadable.
    if (status.type() == std::filesystem::file_type::not_found)
        return verdict(check, "missing", std::nullopt, true);
    if (error)
        return verdict(check, "unreadable", core::os_error_text(error));
    if (status.type() != std::filesystem::file_type::directory)
        return verdict(check, "modified", "Not a folder.");
    if (!std::filesystem::is_regular_file(path / "SKILL.md", error))
        return verdict(check, "modified", "SKILL.md is missing.");
    auto hash = core::tree_hash(path);
    if (!hash)
        return verdict(check, "unreadable", hash.error());
    // Without a recorded hash there is nothing to compare, so a folder that can be hashed is
    // enough.
    if (!record.hash || *hash == *record.hash)
        return verdict(check, "ok", std::nullopt);
    verdict(check, "modified", "Files differ from the installed version.");
}

void check_entry(RecordCheck& check, const core::Installed& record, const core::Agent& agent,
    const core::ConfigRead& config)
{
    // An unparsable file says nothing about the entry, so the result is unreadable, not missing,
    // and no repair is offered.
    if (config.state == core::ConfigRead::State::invalid)
        return verdict(check, "unreadable", config.error);
    if (config.state == core::ConfigRead::State::missing)
        return verdict(check, "missing", "The configuration file is missing.", true);
    auto entry = core::find_server(config, agent, record.key.value_or(""));
    if (!entry)
        return verdict(check, "missing", std::nullopt, true);
    // Without a recorded configuration, finding the entry under its key is enough.
    if (!record.config || same_entry(*entry, *record.config, agent))
        return verdict(check, "ok", std::nullopt);
    verdict(check, "modified", "The MCP entry was changed.");
}

} // namespace

RecordCheck check_record(
    const core::Installed& record, const core::Agent& agent, const core::ConfigRead& config)
{
    auto check = copied(record);
    if (record.type == "skill")
        check_skill(check, record);
    else
        check_entry(check, record, agent, config);
    return check;
}

} // namespace quv::health
