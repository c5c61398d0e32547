// The JSON agents' files are read by the editor's own reader, which checks a
// large file without building it in memory. It takes the texts the
// program's JSON reader takes and refuses the others in that reader's words;
// only numbers that are not JSON, which that reader lets through, it refuses
// on its own, and escapes of lone surrogate halves, which the agents write
// and that reader refuses, it takes.

#include <gtest/gtest.h>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"
#include "support/result_assertions.h"
#include "util/json/read.h"

namespace quv::core {
namespace {

using testing::agent_for;

std::string nested(int depth)
{
    return "{\"a\": " + std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']') + "}";
}

class AgentJson : public ::testing::TestWithParam<std::string> { };

TEST_P(AgentJson, ReadsAsTheProgramsJsonReader)
{
    const auto& text = GetParam();
    auto kit = util::json::read_text<nlohmann::json>(text);
    nlohmann::json entry = { { "type", "http" }, { "url", "https://a.example/mcp" } };
    auto edited = edit_mcp_config(text, agent_for("json"), "quv", entry, McpEdit::add, EmptyMap::keep);
    if (kit) {
        EXPECT_FALSE(!edited && edited.error().starts_with("JSON ayarı okunamadı")) << edited.error();
        EXPECT_EQ(has_mcp_map(agent_for("json"), text), kit->contains("mcpServers"));
    } else {
        QUV_ASSERT_ERROR(edited, "JSON ayarı okunamadı: " + kit.error());
        EXPECT_TRUE(has_mcp_map(agent_for("json"), text));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, AgentJson,
    ::testing::Values(R"({"a": 1})", "\xEF\xBB\xBF{}", R"({"a": 18446744073709551615})",
        R"({"a": 18446744073709551616})", R"({"a": -9223372036854775809})",
        R"({"a": 123456789012345678901234567890})", R"({"a": 1e308})", R"({"a": 1e309})", R"({"a": -1e400})",
        R"({"a": 1e-400})", R"({"a": -0})", R"({"a": 0.5E+2})", R"({"a": .5})", R"({"a": +1})",
        R"({"a": "\u0000\/\b\f\n\r\t"})", R"({"a": "\ud83d\ude00"})", R"({"a": "\x"})", R"({"a": "\u12"})",
        "{\"a\": \"tab\there\"}", "{\"a\": \"\xc3\x28\"}", "{\"a\": \"\xe2\x82\"}", "{\"\xff\": 1}",
        "{\"a\": \"caf\xc3\xa9\"}", R"({"\u0061": 1, "a": 2})", R"({"a": [1,]})", R"({"a": 1,})",
        R"({"a" 1})", R"({a: 1})", R"({"a": truex})", R"({"a": nul})", R"({"a": [true, false, null]})",
        "{\"a\": 1}  \n\t\r", R"({"a": 1} x)", R"({"a": 1}{})", std::string("{\"a\": 1}\0", 9), "{\"a\":\v1}",
        "{\"a\": 1", R"({"mcpServers": {}, "mcpServers": 1})", nested(126), nested(127), nested(128)));

const nlohmann::json json_remote = { { "type", "http" }, { "url", "https://a.example/mcp" } };

// Node's writer spells a string cut inside a character with the half it
// keeps: every JSON agent's file may hold one, in its history or in a
// server's name, and the edit keeps those bytes as written.
TEST(LoneSurrogateHalves, AreReadAndKeptInEveryJsonAgentsFile)
{
    const std::string history = R"("history": ["cut \ud83d", "\udc00 cut", "\\ud83d"])";
    const nlohmann::json opencode_remote = { { "type", "remote" }, { "url", "https://a.example/mcp" } };
    for (const char* format : { "json", "cursor", "antigravity", "opencode" }) {
        SCOPED_TRACE(format);
        bool opencode = std::string_view(format) == "opencode";
        std::string map
            = opencode ? R"("mcp": {"servers": {"x\ud83d": {}}})" : R"("mcpServers": {"x\ud83d": {}})";
        std::string before = "{\n  " + history + ",\n  " + map + "\n}\n";
        const auto& entry = opencode ? opencode_remote : json_remote;
        QUV_ASSERT_OK_AND_ASSIGN(
            auto added, edit_mcp_config(before, agent_for(format), "a", entry, McpEdit::add, EmptyMap::keep));
        EXPECT_NE(added.find(history), std::string::npos) << added;
        EXPECT_NE(added.find(R"("x\ud83d": {})"), std::string::npos) << added;
        EXPECT_TRUE(has_mcp_map(agent_for(format), before));
        QUV_ASSERT_OK_AND_ASSIGN(auto removed,
            edit_mcp_config(added, agent_for(format), "a", entry, McpEdit::remove, EmptyMap::keep));
        EXPECT_EQ(removed, before);
    }
}

class FaultsAfterALoneHalf : public ::testing::TestWithParam<std::string> { };

// A fault in a file that also holds a lone half is named where it is, in the
// words of the program's reader, as in the same file with a plain escape of
// the same length in the half's place.
TEST_P(FaultsAfterALoneHalf, AreNamedAtTheirOwnPlace)
{
    std::string text = R"({"a": "\\\ud83d \udc00", )" + GetParam();
    std::string plain = R"({"a": "\\\u0041 \u0042", )" + GetParam();
    auto kit = util::json::read_text<nlohmann::json>(plain);
    ASSERT_FALSE(kit.has_value());
    QUV_ASSERT_ERROR(edit_mcp_config(text, agent_for("json"), "a", json_remote, McpEdit::add, EmptyMap::keep),
        "JSON ayarı okunamadı: " + kit.error());
}

INSTANTIATE_TEST_SUITE_P(Texts, FaultsAfterALoneHalf,
    ::testing::Values(R"("b": [1,]})", "// note\n}", R"("b": "\x"})", R"("b": 1)", R"("b": -1e400})"));

struct NotJson {
    const char* text;
    const char* error;
};

class NumbersThatAreNotJson : public ::testing::TestWithParam<NotJson> { };

TEST_P(NumbersThatAreNotJson, AreRefused)
{
    QUV_ASSERT_ERROR(
        edit_mcp_config(GetParam().text, agent_for("json"), "quv", json_remote, McpEdit::add, EmptyMap::keep),
        std::string("JSON ayarı okunamadı: ") + GetParam().error);
    EXPECT_TRUE(has_mcp_map(agent_for("json"), GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Texts, NumbersThatAreNotJson,
    ::testing::Values(NotJson { R"({"a": 01})", "invalid number at line 1 column 9" },
        NotJson { R"({"a": 1.})", "invalid number at line 1 column 9" },
        NotJson { R"({"a": -})", "invalid number at line 1 column 8" },
        NotJson { R"({"a": 1e})", "invalid number at line 1 column 9" }));

} // namespace
} // namespace quv::core
