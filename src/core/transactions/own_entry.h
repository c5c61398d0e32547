#pragma once

// An install, or the switch-on of an install that was off, that meets an
// entry under its own key (`quv-<hash>`, a name only this program gives)
// which no record holds in the file: one left by an install whose record
// was lost, or one that another program put there or changed. The change
// takes the entry over, its backup keeping what it held, when the entry was
// there as the change first read the file. An entry that comes or changes
// while the change retries after the agent's writes belongs to a program at
// work on the file right now: the change stops, leaves it as it is and says
// so, and the next install or switch-on takes it over.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/agents/agent.h"
#include "core/mcp/edit_mcp_config.h"
#include "core/store/action.h"
#include "core/store/store.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// What one change that adds the entry (`Action::install` or
// `Action::enable`) met under its key, over its readings of the agent's file.
class OwnEntry {
public:
    explicit OwnEntry(Action action)
        : m_action(action)
    {
    }

    // The edit of one reading, `text`, that adds the record's entry (its
    // `key` and `config` are set). No record but the one a repair replaces
    // holds the item for the agent (the install made sure of it), and a
    // record being switched on has its entry out of the file, so no record
    // holds another entry of that name there.
    [[nodiscard]] Result<McpConfigEdit> add(
        std::string_view text, const Agent& agent, const Installed& record);

private:
    Action m_action;
    bool m_read { false };
    // The entry that the first reading held under the key.
    std::optional<nlohmann::json> m_first_held;
};

} // namespace quv::core::transactions
