/*
 * Takes over the entry named "a" in small config files of three formats and compares the result
 * with an expected text, byte for byte. One parameterized test sends each row through
 * edit_mcp_config, which gives the text itself, and through splice_mcp_config, which gives the
 * text along with a flag about the server map. Both have to agree, so a changed space, comment or
 * trailing comma in either fails here.
 */
#include <gtest/gtest.h>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"
#include "support/result_assertions.h"

namespace quv::core::take_over_test {
namespace {

using nlohmann::json;

struct TakeOverCase {
    const char* label;
    const char* format;
    std::string before;
    json entry;
    std::string after;
};

class TakeOver : public ::testing::TestWithParam<TakeOverCase> { };

// The entry of that name goes, whatever it holds, and the new one is added
// as an addition adds it; nothing else in the file moves.
TEST_P(TakeOver, PutsTheEntryInPlaceOfWhateverHeldItsName)
{
    const auto& row = GetParam();
    auto agent = testing::agent_for(row.format);
    QUV_ASSERT_OK_AND_ASSIGN(
        auto taken, edit_mcp_config(row.before, agent, "a", row.entry, McpEdit::take_over, EmptyMap::keep));
    EXPECT_EQ(taken, row.after);
    QUV_ASSERT_OK_AND_ASSIGN(auto spliced,
        splice_mcp_config(row.before, agent, "a", row.entry, McpEdit::take_over, EmptyMap::keep));
    EXPECT_EQ(spliced.text.str(), row.after);
    // The flag is compared with has_mcp_map on the text before the edit, not on the result. That
    // matters for json_without_the_entry, where the edit itself adds the mcpServers object.
    EXPECT_EQ(spliced.had_map, has_mcp_map(agent, row.before));
}

const json remote = { { "type", "http" }, { "url", "https://a.example/mcp" } };

// Where "a" was there before, it stood first and comes back last, and its old env or "enabled":
// false is gone: the entry is removed and added, not merged or overwritten in place. The opencode
// row gains "enabled": true although its entry does not give it. Labels become test names, so they
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, TakeOver,
    ::testing::Values(
        TakeOverCase { "json", "json",
            "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"a\": {\"url\": \"https://mine.test\", "
            "\"env\": {\"K\": \"v\"}},\n    \"b\": {\"command\": \"x\"}\n  }\n}\n",
            remote,
            "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"b\": {\"command\": \"x\"},\n    \"a\": {\n"
            "      \"type\": \"http\",\n      \"url\": \"https://a.example/mcp\"\n    }\n  }\n}\n" },
        TakeOverCase { "json_without_the_entry", "json", "{\n  \"theme\": \"dark\"\n}\n", remote,
            "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"a\": {\n      \"type\": \"http\",\n"
            "      \"url\": \"https://a.example/mcp\"\n    }\n  }\n}\n" },
        TakeOverCase { "toml", "toml",
            "# mine\n[mcp_servers.a]\nurl = \"https://mine.test\"\nenv = { K = \"v\" }\n\n[mcp_servers.b]\n"
            "command = \"x\"\nargs = []\n",
            json { { "url", "https://a.example/mcp" } },
            "# mine\n\n[mcp_servers.b]\ncommand = \"x\"\nargs = []\n\n"
            "[mcp_servers.a]\nurl = \"https://a.example/mcp\"\n" },
        TakeOverCase { "opencode", "opencode",
            "{\n  // mine\n  \"mcp\": {\n    \"a\": {\"type\": \"remote\", \"url\": \"https://mine.test\", "
            "\"enabled\": false},\n"
            "    \"git\": {\"type\": \"local\", \"command\": [\"uvx\", \"g\"]},\n  },\n}\n",
            json { { "type", "remote" }, { "url", "https://a.example/mcp" } },
            "{\n  // mine\n  \"mcp\": {\n    \"git\": {\"type\": \"local\", \"command\": [\"uvx\", \"g\"]},\n"
            "    \"a\": {\n      \"type\": \"remote\",\n      \"url\": \"https://a.example/mcp\",\n"
            "      \"enabled\": true\n    },\n  },\n}\n" }),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace quv::core::take_over_test
