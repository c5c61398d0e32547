// Every file of the corpus of real-world configuration files must survive
// adding an entry and removing it again byte for byte, and the add must
// leave every byte of the original in place. The text after adding the
// local server is kept beside the corpus (mcp_configs_added) as the golden
// result.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "core/mcp/edit_mcp_config.h"
#include "core/mcp/edit_support.h"
#include "core/mcp/mcp_config.h"
#include "support/only_insertions.h"
#include "support/result_assertions.h"
#include "support/test_paths.h"

namespace quv::core {
namespace {

using quv::testing::expect_only_insertions;
using testing::agent_for;

// Real configuration files of every agent format, and the same files with the
// probe entry added.
std::filesystem::path fixtures()
{
    return quv::testing::source_path("tests/fixtures/mcp_configs");
}
std::filesystem::path fixtures_added()
{
    return quv::testing::source_path("tests/fixtures/mcp_configs_added");
}
// Files the agents themselves cannot read.
std::filesystem::path refused()
{
    return quv::testing::source_path("tests/fixtures/mcp_refused");
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The agent format a fixture is written for, from its name's prefix.
std::string format_of(const std::string& name)
{
    auto prefix = name.substr(0, name.find('-'));
    return prefix;
}

struct Recipe {
    const char* label;
    nlohmann::json config;
};

const std::vector<Recipe>& recipes()
{
    static const std::vector<Recipe> all {
        { "stdio",
            { { "type", "stdio" }, { "command", "npx" }, { "args", { "-y", "@quv/probe-mcp@1.2.3" } } } },
        { "remote", { { "type", "http" }, { "url", "https://mcp.quv.example/v1/mcp" } } },
    };
    return all;
}

class Corpus : public ::testing::TestWithParam<std::string> { };

TEST_P(Corpus, AddThenRemoveGivesBackTheFile)
{
    auto path = fixtures() / GetParam();
    auto original = read_file(path);
    auto agent = agent_for(format_of(GetParam()));
    auto empty_map = has_mcp_map(agent, original) ? EmptyMap::keep : EmptyMap::drop;
    for (const auto& recipe : recipes()) {
        SCOPED_TRACE(recipe.label);
        QUV_ASSERT_OK_AND_ASSIGN(auto entry, mcp_config(agent, recipe.config));
        QUV_ASSERT_OK_AND_ASSIGN(
            auto added, edit_mcp_config(original, agent, "quv-probe", entry, McpEdit::add, empty_map));
        expect_only_insertions(original, added, "quv-probe");
        if (std::string_view(recipe.label) == "stdio") {
            EXPECT_EQ(added, read_file(fixtures_added() / GetParam()));
        }
        QUV_ASSERT_OK_AND_ASSIGN(
            auto removed, edit_mcp_config(added, agent, "quv-probe", entry, McpEdit::remove, empty_map));
        EXPECT_EQ(removed, original);
    }
}

std::vector<std::string> files_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param)
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(files_in(fixtures())), test_name);

// Files the agents themselves could not read are never rewritten.
class Unreadable : public ::testing::TestWithParam<std::string> { };

TEST_P(Unreadable, IsRefused)
{
    auto original = read_file(refused() / GetParam());
    auto agent = agent_for(format_of(GetParam()));
    EXPECT_TRUE(has_mcp_map(agent, original));
    QUV_ASSERT_OK_AND_ASSIGN(auto entry, mcp_config(agent, recipes().back().config));
    for (auto edit : { McpEdit::add, McpEdit::remove })
        EXPECT_FALSE(edit_mcp_config(original, agent, "quv-probe", entry, edit, EmptyMap::drop).has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, Unreadable, ::testing::ValuesIn(files_in(refused())), test_name);

TEST(CorpusSize, HoldsEveryFormat)
{
    std::set<std::string> formats;
    for (const auto& name : files_in(fixtures()))
        formats.insert(format_of(name));
    EXPECT_EQ(formats, (std::set<std::string> { "antigravity", "cursor", "json", "opencode", "toml" }));
}

} // namespace
} // namespace quv::core
