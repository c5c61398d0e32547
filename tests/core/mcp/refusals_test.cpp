// Every refusal of the editors, with its exact text. A refusal returns no
// text, so the caller writes nothing.

#include <gtest/gtest.h>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using nlohmann::json;
using testing::agent_for;
using testing::Refusal;

// One fixture serves the three instantiations below, so the formats share a single test body.
class Refusals : public ::testing::TestWithParam<Refusal> { };

// Both map flags are tried because the flag matters only after a successful removal; a refusal has
// to read the same with either.
TEST_P(Refusals, LeaveTheTextAlone)
{
    const auto& c = GetParam();
    for (auto empty_map : { EmptyMap::keep, EmptyMap::drop })
        QUV_ASSERT_ERROR(
            edit_mcp_config(c.text, agent_for(c.format), "a", c.entry, c.edit, empty_map), c.error);
}

// The format goes in front so that a failing case shows which editor refused, as labels such as
// "Duplicate" and "RemoveEdited" come back in several suites.
std::string label(const ::testing::TestParamInfo<Refusal>& info)
{
    return std::string(info.param.format) + "_" + info.param.label;
}

// Says that the entry no longer matches the record and that automatic removal has stopped. The
// editors for all three kinds of text use it.
const std::string changed = "MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.";
// Each record below has the shape its format stores, because removal compares the record with the
// entry found in the text.
const json json_remote = { { "type", "http" }, { "url", "https://a.example/mcp" } };
const json json_local = { { "command", "npx" }, { "args", { "-y", "pkg@1.0.0" } } };
const json opencode_remote = { { "type", "remote" }, { "url", "https://a.example/mcp" } };
const json toml_remote = { { "url", "https://a.example/mcp" } };
const json toml_local = { { "command", "npx" }, { "args", { "-y", "pkg" } } };

// The reported column counts the characters before the fault: in {"x": 1,} the closing brace is
// the ninth character and the message says 8, and a byte order mark at the very start gives 0.
// Syntax is checked first, then the root, then the map, then the name. Removal has one answer for
// blank text, no map, no entry and an altered entry. Any difference counts as altered, be it
// another url, an additional key such as "env" or the same arguments in another order. The cursor
// and antigravity cases show the same rules under other format names.
INSTANTIATE_TEST_SUITE_P(Json, Refusals,
    ::testing::Values(Refusal { "Comment", "json", "{\n  // note\n  \"x\": 1\n}", McpEdit::add, json_remote,
                          "JSON ayarı okunamadı: expected value at line 2 column 2" },
        Refusal { "TrailingComma", "json", R"({"x": 1,})", McpEdit::add, json_remote,
            "JSON ayarı okunamadı: expected value at line 1 column 8" },
        Refusal { "Truncated", "json", R"({"x": )", McpEdit::add, json_remote,
            "JSON ayarı okunamadı: EOF while parsing an object at line 1 column 6" },
        Refusal { "Bom", "json", "\xEF\xBB\xBF{}", McpEdit::add, json_remote,
            "JSON ayarı okunamadı: expected value at line 1 column 0" },
        Refusal { "ArrayRoot", "json", "[]", McpEdit::add, json_remote, "Yapılandırma nesne olmalı." },
        Refusal { "MapNotObject", "cursor", R"({"mcpServers": []})", McpEdit::add, json_remote,
            "MCP yapılandırması geçersiz." },
        Refusal { "Duplicate", "antigravity", R"({"mcpServers": {"a": {}}})", McpEdit::add, json_remote,
            "Aynı isimde MCP zaten var." },
        Refusal { "RemoveFromBlank", "json", " \n", McpEdit::remove, json_remote, changed },
        Refusal { "RemoveWithoutMap", "json", "{}", McpEdit::remove, json_remote, changed },
        Refusal {
            "RemoveMissing", "json", R"({"mcpServers": {"b": {}}})", McpEdit::remove, json_remote, changed },
        Refusal { "RemoveEdited", "json",
            R"({"mcpServers": {"a": {"type": "http", "url": "https://evil.example"}}})", McpEdit::remove,
            json_remote, changed },
        Refusal { "RemoveExtraKey", "json",
            R"({"mcpServers": {"a": {"type": "http", "url": "https://a.example/mcp", "env": {}}}})",
            McpEdit::remove, json_remote, changed },
        Refusal { "RemoveReorderedArgs", "json",
            R"({"mcpServers": {"a": {"command": "npx", "args": ["pkg@1.0.0", "-y"]}}})", McpEdit::remove,
            json_local, changed }),
    label);

// Syntax errors come without a prefix here, and the column points one past the end: the text of
// nine characters fails at column 10. A name is taken if it stands in servers, or in mcp itself
// when records such as "g" are kept there directly. Unlike plain JSON, removal tells a missing
// entry ("bulunamadı", not found) from an altered one, and blank text counts as missing.
INSTANTIATE_TEST_SUITE_P(OpenCode, Refusals,
    ::testing::Values(Refusal { "Unreadable", "opencode", "{\"mcp\": {", McpEdit::add, opencode_remote,
                          "EOF while parsing an object at line 1 column 10" },
        Refusal { "UnclosedComment", "opencode", "{} /* x", McpEdit::add, opencode_remote,
            "unterminated block comment at line 1 column 8" },
        Refusal { "ArrayRoot", "opencode", "[1]", McpEdit::add, opencode_remote,
            "Invalid OpenCode config object." },
        Refusal { "McpNotObject", "opencode", R"({"mcp": true})", McpEdit::add, opencode_remote,
            "Invalid OpenCode MCP config." },
        Refusal { "ServersNotObject", "opencode", R"({"mcp": {"servers": 1}})", McpEdit::add, opencode_remote,
            "Invalid OpenCode MCP server map." },
        Refusal { "Duplicate", "opencode", R"({"mcp": {"servers": {"a": {}}}})", McpEdit::add,
            opencode_remote, "Aynı isimde MCP zaten var." },
        Refusal { "DuplicateInMcp", "opencode", R"({"mcp": {"g": {"type": "local"}, "a": {}}})", McpEdit::add,
            opencode_remote, "Aynı isimde MCP zaten var." },
        Refusal { "RemoveMissing", "opencode", R"({"mcp": {"servers": {}}})", McpEdit::remove,
            opencode_remote, "MCP ayarı bulunamadı." },
        Refusal {
            "RemoveFromFresh", "opencode", "", McpEdit::remove, opencode_remote, "MCP ayarı bulunamadı." },
        Refusal { "RemoveEdited", "opencode",
            R"({"mcp": {"servers": {"a": {"type": "remote", "url": "https://b.example"}}}})", McpEdit::remove,
            opencode_remote, changed }),
    label);

// Columns count from 1: "model = " has eight characters, so the line break is reported at column
// 9. An array of tables is refused like a plain number, since servers are looked up by name in a
// single table. An entry without url is taken as a command, so one with just serverUrl fails for
// missing command parts. A null argument fails too, as TOML has no null. On removal an entry that
// is not a table has a message of its own. An added "enabled = true" counts as a change, although
// OpenCode entries directly in mcp must have it.
INSTANTIATE_TEST_SUITE_P(Toml, Refusals,
    ::testing::Values(Refusal { "Unreadable", "toml", "model = \n", McpEdit::add, toml_remote,
                          "TOML ayarı okunamadı: Error while parsing key-value pair: expected value, saw "
                          "'\\n' at line 1 column 9" },
        Refusal {
            "MapNotTable", "toml", "mcp_servers = 5\n", McpEdit::add, toml_remote, "MCP tablosu geçersiz." },
        Refusal { "MapArrayOfTables", "toml", "[[mcp_servers]]\nx = 1\n", McpEdit::add, toml_remote,
            "MCP tablosu geçersiz." },
        Refusal { "Duplicate", "toml", "[mcp_servers.a]\nurl = \"u\"\n", McpEdit::add, toml_remote,
            "Aynı isimde MCP zaten var." },
        Refusal { "NoUrlNoCommand", "toml", "", McpEdit::add, json { { "serverUrl", "https://x" } },
            "MCP komutu eksik." },
        Refusal { "ArgsNotArray", "toml", "", McpEdit::add, json { { "command", "npx" }, { "args", "-y" } },
            "MCP komutu eksik." },
        Refusal { "NullArgument", "toml", "", McpEdit::add,
            json { { "command", "npx" }, { "args", { nullptr } } }, "MCP komutu eksik." },
        Refusal { "RemoveMissing", "toml", "[mcp_servers.b]\nurl = \"u\"\n", McpEdit::remove, toml_remote,
            "MCP ayarı bulunamadı." },
        Refusal {
            "RemoveWithoutMap", "toml", "x = 1\n", McpEdit::remove, toml_remote, "MCP ayarı bulunamadı." },
        Refusal { "RemoveNotTable", "toml", "[mcp_servers]\na = 1\n", McpEdit::remove, toml_remote,
            "MCP ayarı değişmiş." },
        Refusal { "RemoveOtherUrl", "toml", "[mcp_servers.a]\nurl = \"https://b\"\n", McpEdit::remove,
            toml_remote, changed },
        Refusal { "RemoveExtraKey", "toml",
            "[mcp_servers.a]\nurl = \"https://a.example/mcp\"\nenabled = true\n", McpEdit::remove,
            toml_remote, changed },
        Refusal { "RemoveReorderedArgs", "toml",
            "[mcp_servers.a]\ncommand = \"npx\"\nargs = [\"pkg\", \"-y\"]\n", McpEdit::remove, toml_local,
            changed },
        Refusal { "RemoveOtherCommand", "toml",
            "[mcp_servers.a]\ncommand = \"uvx\"\nargs = [\"-y\", \"pkg\"]\n", McpEdit::remove, toml_local,
            changed }),
    label);

} // namespace
} // namespace quv::core
