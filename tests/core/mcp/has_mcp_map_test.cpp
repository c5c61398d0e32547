/*
 * Runs has_mcp_map over a table of formats and texts. The answer is also true for text that cannot
 * be parsed and for a map key with a value of the wrong type, so true does not promise a usable
 * map.
 */
#include <gtest/gtest.h>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"

namespace quv::core {
namespace {

using testing::agent_for;

struct MapCase {
    const char* format;
    const char* text;
    bool has_map;
};

class HasMcpMap : public ::testing::TestWithParam<MapCase> { };

TEST_P(HasMcpMap, Answers)
{
    EXPECT_EQ(has_mcp_map(agent_for(GetParam().format), GetParam().text), GetParam().has_map)
        << GetParam().text;
}

// Comments make plain JSON unreadable, so "{// c\n}" gives true for json but false for opencode,
// which accepts them. Blank text, even with a no-break space, has no map.
INSTANTIATE_TEST_SUITE_P(Texts, HasMcpMap,
    ::testing::Values(MapCase { "json", "", false }, MapCase { "json", " \n\t\u00a0", false },
        MapCase { "json", "{}", false }, MapCase { "json", R"({"mcpServers": {}})", true },
        MapCase { "json", R"({"mcpServers": 1})", true }, MapCase { "json", "[]", false },
        MapCase { "json", "{// c\n}", true }, MapCase { "json", "{", true },
        MapCase { "cursor", R"({"x": 1})", false }, MapCase { "opencode", "{// c\n\"mcp\": {},}", true },
        MapCase { "opencode", "{// c\n}", false }, MapCase { "opencode", "{", true },
        MapCase { "opencode", "[]", false }, MapCase { "toml", "x = 1\n", false },
        MapCase { "toml", "[mcp_servers.a]\nurl = \"u\"\n", true },
        MapCase { "toml", "mcp_servers = 1\n", true }, MapCase { "toml", "x = \n", true },
        MapCase { "toml", "  \n", false }));

} // namespace
} // namespace quv::core
