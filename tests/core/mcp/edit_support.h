#pragma once

// What the MCP editor tests share: an agent record that carries only what
// the editors read, and the shape of a refused edit.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/agents/agent.h"
#include "core/mcp/edit_mcp_config.h"
#include "support/result_assertions.h"

namespace quv::core::testing {

inline Agent agent_for(std::string format)
{
    Agent agent;
    agent.id = "test";
    agent.format = std::move(format);
    return agent;
}

// An edit of the entry "a" that must fail with `error` (and so write
// nothing), whatever the map flag.
struct Refusal {
    const char* label;
    const char* format;
    std::string text;
    McpEdit edit;
    nlohmann::json entry;
    std::string error;
};

// Adds the entry "a", expects the golden text, removes the entry again and
// expects the original bytes back.
inline void expect_round_trip(const char* format, const std::string& before, const std::string& after,
    const nlohmann::json& entry, EmptyMap empty_map = EmptyMap::keep)
{
    auto agent = agent_for(format);
    QUV_ASSERT_OK_AND_ASSIGN(auto added, edit_mcp_config(before, agent, "a", entry, McpEdit::add, empty_map));
    EXPECT_EQ(added, after);
    QUV_ASSERT_OK_AND_ASSIGN(
        auto removed, edit_mcp_config(added, agent, "a", entry, McpEdit::remove, empty_map));
    EXPECT_EQ(removed, before);
}

} // namespace quv::core::testing
