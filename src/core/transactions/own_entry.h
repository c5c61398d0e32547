#pragma once

// An install that meets an entry under its own key (`quv-<hash>`, a name
// only this program gives) which no install record holds: one left by an
// install whose record was lost, or one that another program changed. The
// install takes the entry over, its backup keeping what it held, when the
// entry was there as the install first read the file. An entry that comes
// or changes while the install retries after the agent's writes belongs to a
// program at work on the file right now: the install stops, leaves it as it
// is and says so, and the next install takes it over.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/agents/agent.h"
#include "core/mcp/edit_mcp_config.h"
#include "core/store/store.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// What one install met under its key, over its readings of the agent's file.
class OwnEntry {
public:
    // The edit of one reading, `text`, that adds the record's entry (its
    // `key` and `config` are set). No record but the one a repair replaces
    // holds the item for the agent (the install made sure of it), so none
    // holds another entry of that name.
    [[nodiscard]] Result<McpConfigEdit> add(
        std::string_view text, const Agent& agent, const Installed& record);

private:
    bool m_read { false };
    // The entry that the first reading held under the key.
    std::optional<nlohmann::json> m_first_held;
};

} // namespace quv::core::transactions
