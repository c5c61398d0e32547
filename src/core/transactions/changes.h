#pragma once

// The four kinds of change to agent files, each one transaction (frame.h):
// an MCP entry added, removed, switched off or on; a staged skill moved into
// place; a skill folder removed; a skill folder moved to or from the
// disabled folder.

#include <filesystem>
#include <optional>
#include <string>

#include "core/agents/agent.h"
#include "core/manager/manager.h"
#include "core/store/action.h"
#include "core/store/store.h"
#include "core/transactions/edit_lock.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// `replaces`: the id of a record that the committed install takes the place
// of (a repair); only for `Action::install`.
[[nodiscard]] Status change_mcp_entry(Manager& manager, const Installed& record, const Agent& agent,
    Action action, const std::optional<std::string>& replaces = std::nullopt);

// The same starting from the file as the caller has read it for the change
// (at the record's path, under the edit lock): an install that has looked at
// the file already reads it once, however large it is. When the agent
// rewrites the file before the edit lands, the edit is made again on a fresh
// read. An install's record takes its `created_map` from the reading the
// edit lands on, which tells whether the file held the MCP map.
[[nodiscard]] Status change_mcp_entry(Manager& manager, Installed& record, const Agent& agent, Action action,
    LockedRead read, const std::optional<std::string>& replaces = std::nullopt);

[[nodiscard]] Status commit_staged_skill(Manager& manager, const Installed& record,
    const std::filesystem::path& staging, const std::optional<std::string>& replaces = std::nullopt);

[[nodiscard]] Status remove_skill_files(Manager& manager, const Installed& record);

[[nodiscard]] Status change_enabled(
    Manager& manager, const Installed& record, const Agent& agent, bool enable);

// Records the removal of an install whose files are already gone: there is
// no file step to protect, so the store's one atomic save is the whole
// transaction.
[[nodiscard]] Status commit_removal_without_files(Manager& manager, const Installed& record);

} // namespace quv::core::transactions
