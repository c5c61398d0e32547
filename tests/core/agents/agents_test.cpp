/*
 * Checks the table of coding agents built from a home folder and environment variables, and the
 * detection that adds evidence, a binary and a skill count to it. The fixture makes a machine over
 * a temporary home; agent looks up a record in the plain table and detected looks one up after the
 * disk has been searched. Tests set variables or create files first and then ask for a record,
 * because the table is rebuilt on each lookup.
 */
#include "core/agents/agents.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/agents/agent_json.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::TempFolder;
using quv::testing::write_file;

class Agents : public ::testing::Test {
protected:
    // Made anew for each call, so a variable set between two lookups takes effect in the second.
    Machine machine() const { return quv::testing::test_machine(home.path(), environment); }

    Agent agent(std::string_view id) const
    {
        auto table = agents(machine());
        auto found = find_agent(table, id);
        EXPECT_NE(found, nullptr) << id;
        // Returns a copy, because found points into a table that ends with this function. An
        // unknown id gives a failed check and an empty record instead of a null dereference.
        return found ? *found : Agent {};
    }

    Agent detected(std::string_view id) const
    {
        auto table = detect_agents(machine());
        // The id must be in the table, as the pointer is dereferenced unchecked.
        return *find_agent(table, id);
    }

    TempFolder home;
    FixedEnvironment environment;
};

TEST_F(Agents, builds_the_table_from_home_in_order)
{
    auto table = agents(machine());
    // Must stop on a different size, since the loop indexes both lists by the same position.
    ASSERT_EQ(table.size(), agent_ids.size());
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].id, agent_ids[i]);
    const auto& h = home.path();
    struct Expected {
        std::string_view id, name, command;
        std::filesystem::path root, skills, config;
        std::string_view format;
    };
    // Codex keeps its skills in .agents/skills, outside its own root, and Claude's configuration
    // sits beside its root rather than in it. Antigravity's root lies inside Gemini's .gemini
    // folder, so the two must not be told apart by that folder alone.
    for (const auto& e : { Expected { "codex", "Codex", "codex", h / ".codex", h / ".agents/skills",
                               h / ".codex/config.toml", "toml" },
             Expected { "claude", "Claude Code", "claude", h / ".claude", h / ".claude/skills",
                 h / ".claude.json", "json" },
             Expected { "omp", "Oh My Pi", "omp", h / ".omp/agent", h / ".omp/agent/skills",
                 h / ".omp/agent/mcp.json", "json" },
             Expected { "cursor", "Cursor", "cursor", h / ".cursor", h / ".cursor/skills",
                 h / ".cursor/mcp.json", "cursor" },
             Expected { "opencode", "OpenCode", "opencode", h / ".config/opencode",
                 h / ".config/opencode/skills", h / ".config/opencode/opencode.json", "opencode" },
             Expected { "antigravity", "Antigravity", "agy", h / ".gemini/config",
                 h / ".gemini/config/skills", h / ".gemini/config/mcp_config.json", "antigravity" },
             Expected { "gemini", "Gemini CLI", "gemini", h / ".gemini", h / ".gemini/skills",
                 h / ".gemini/settings.json", "json" } }) {
        auto record = agent(e.id);
        EXPECT_EQ(record.name, e.name);
        EXPECT_EQ(record.command, e.command);
        EXPECT_EQ(record.root, e.root);
        EXPECT_EQ(record.skills, e.skills);
        EXPECT_EQ(record.config, e.config);
        EXPECT_EQ(record.format, e.format);
        // Building the table leaves the detection fields at their defaults; detect_agents fills
        // them.
        EXPECT_FALSE(record.detected);
        EXPECT_EQ(record.evidence, "");
        EXPECT_FALSE(record.binary.has_value());
    }
}

TEST_F(Agents, codex_home_moves_root_and_config_but_not_skills)
{
    // An empty value counts as unset.
    environment.set("CODEX_HOME", "");
    EXPECT_EQ(agent("codex").root, home.path() / ".codex");
    environment.set("CODEX_HOME", "/x");
    auto codex = agent("codex");
    EXPECT_EQ(codex.root, "/x");
    EXPECT_EQ(codex.config, "/x/config.toml");
    EXPECT_EQ(codex.skills, home.path() / ".agents/skills");
}

TEST_F(Agents, oh_my_pi_root_follows_its_variables)
{
    environment.set("PI_CONFIG_DIR", "/p");
    EXPECT_EQ(agent("omp").root, "/p/agent");
    // Both variables are set now and PI_CODING_AGENT_DIR wins. It names the agent folder itself,
    // whereas PI_CONFIG_DIR gets "/agent" appended.
    environment.set("PI_CODING_AGENT_DIR", "/direct");
    EXPECT_EQ(agent("omp").root, "/direct");
    EXPECT_EQ(agent("omp").config, "/direct/mcp.json");
}

// A relative value would put the agent's files under whatever folder the
// process started in, outside the home: it is ignored like an unset one.
// The variables a recovery tries, to find the folder a change was made for,
// are exactly those the table reads, each moving some agent's folder.
TEST_F(Agents, folder_variables_are_the_variables_the_table_reads)
{
    // Notes each name asked for and answers that it is unset, so building the table reveals which
    // variables it reads. The set is mutable because get is const.
    class Recording final : public Environment {
    public:
        std::optional<std::string> get(std::string_view name) const override
        {
            read.insert(std::string(name));
            return std::nullopt;
        }
        std::string account_shell() const override { return "/bin/sh"; }
        mutable std::set<std::string, std::less<>> read;
    };
    auto recording = std::make_shared<Recording>();
    (void)agents(Machine(home.path(), recording, locate::LoginShellPath::fixed({})));
    std::set<std::string, std::less<>> listed(std::begin(folder_variables), std::end(folder_variables));
    // Equality works both ways: a variable read but not listed fails, and so does one listed but
    // never read.
    EXPECT_EQ(recording->read, listed);

    auto unmoved = agents(machine());
    for (auto variable : folder_variables) {
        SCOPED_TRACE(variable);
        // Sets one variable at a time, so a move can be put down to it. The table order is fixed,
        // so the same position holds the same agent in both tables.
        auto moved = agents(machine().with_variable(std::string(variable), "/elsewhere"));
        bool any_moved = false;
        for (std::size_t at = 0; at < moved.size(); ++at)
            any_moved = any_moved || moved[at].root != unmoved[at].root;
        EXPECT_TRUE(any_moved);
    }
}

TEST_F(Agents, relative_folder_variables_are_ignored)
{
    struct Case {
        const char* variable;
        const char* agent;
        std::filesystem::path root;
    };
    const Case cases[] = {
        { "CODEX_HOME", "codex", home.path() / ".codex" },
        { "XDG_CONFIG_HOME", "opencode", home.path() / ".config/opencode" },
        { "PI_CONFIG_DIR", "omp", home.path() / ".omp/agent" },
        { "PI_CODING_AGENT_DIR", "omp", home.path() / ".omp/agent" },
    };
    for (const auto& c : cases) {
        // "~/rel" is refused too: the tilde is not expanded, which leaves a relative path.
        for (const char* value : { "relcfg", "./rel", "~/rel" }) {
            SCOPED_TRACE(std::string(c.variable) + "=" + value);
            // Clears the previous case's variable, so the outcome depends on this one alone.
            environment = FixedEnvironment {};
            environment.set(c.variable, value);
            auto record = agent(c.agent);
            EXPECT_EQ(record.root, c.root);
            EXPECT_TRUE(record.config.is_absolute());
            EXPECT_TRUE(record.skills.is_absolute());
        }
    }
}

TEST_F(Agents, opencode_prefers_an_existing_jsonc_entry)
{
    environment.set("XDG_CONFIG_HOME", (home.path() / "xdg").string());
    // With neither file present, the .json name is the default.
    EXPECT_EQ(agent("opencode").config, home.path() / "xdg/opencode/opencode.json");
    std::filesystem::create_directories(home.path() / "xdg/opencode");
    // The link's target doesn't exist. The .jsonc entry is still chosen, so the lookup must test
    // for the entry itself and not follow the link.
    quv::testing::make_user_link(home.path() / "nowhere", home.path() / "xdg/opencode/opencode.jsonc");
    EXPECT_EQ(agent("opencode").config, home.path() / "xdg/opencode/opencode.jsonc");
}

TEST_F(Agents, detects_by_command_then_by_folder)
{
    write_file(home.path() / ".local/bin/claude", "");
    std::filesystem::create_directories(home.path() / ".cursor");
    // This is not Antigravity's root, which is .gemini/config, yet it is enough to detect the
    // agent.
    std::filesystem::create_directories(home.path() / ".gemini/antigravity");

    auto claude = detected("claude");
    EXPECT_TRUE(claude.detected);
    // The evidence says a command was found; for the folder cases below it says a configuration
    // was found, and binary stays empty.
    EXPECT_EQ(claude.evidence, "Komut bulundu");
    EXPECT_EQ(claude.binary, home.path() / ".local/bin/claude");

    auto cursor = detected("cursor");
    EXPECT_TRUE(cursor.detected);
    EXPECT_EQ(cursor.evidence, "Yapılandırma bulundu");
    EXPECT_FALSE(cursor.binary.has_value());

    auto antigravity = detected("antigravity");
    EXPECT_TRUE(antigravity.detected);
    EXPECT_EQ(antigravity.evidence, "Yapılandırma bulundu");

    auto codex = detected("codex");
    EXPECT_FALSE(codex.detected);
    EXPECT_EQ(codex.evidence, "Bulunamadı");
}

TEST_F(Agents, counts_skills_once_across_both_codex_folders)
{
    write_file(home.path() / ".agents/skills/x/SKILL.md", "");
    write_file(home.path() / ".codex/skills/x/SKILL.md", "");
    write_file(home.path() / ".codex/skills/y/SKILL.md", "");
    // Here SKILL.md is a folder, so folder-skill doesn't count, and neither does the plain file
    // below.
    std::filesystem::create_directories(home.path() / ".agents/skills/folder-skill/SKILL.md");
    write_file(home.path() / ".agents/skills/plain-file", "");
    write_file(home.path() / "elsewhere/linked/SKILL.md", "");
    quv::testing::make_user_link(home.path() / "elsewhere/linked", home.path() / ".agents/skills/linked");
    // The three are x, counted once though it is in both folders, y from the .codex folder, and
    // linked, which is reached through a symbolic link.
    EXPECT_EQ(detected("codex").skill_count, 3u);
    EXPECT_EQ(detected("claude").skill_count, 0u);
}

TEST_F(Agents, writes_json_in_table_key_order)
{
    write_file(home.path() / ".local/bin/gemini", "");
    auto gemini = detected("gemini");
    // Set by hand, so the output must come from the record and not from a new count of the disk.
    gemini.skill_count = 2;
    QUV_ASSERT_OK_AND_ASSIGN(auto json, to_json(gemini));
    auto h = home.path().string();
    // Compares the text rather than parsed values, since equal objects could still differ in key
    // order.
    EXPECT_EQ(json.dump(),
        "{\"id\":\"gemini\",\"name\":\"Gemini CLI\",\"command\":\"gemini\",\"root\":\"" + h
            + "/.gemini\",\"skills\":\"" + h + "/.gemini/skills\",\"config\":\"" + h
            + "/.gemini/settings.json\",\"format\":\"json\",\"detected\":true,\"evidence\":\"Komut "
              "bulundu\",\"binary\":\""
            + h + "/.local/bin/gemini\",\"skillCount\":2}");
    QUV_ASSERT_OK_AND_ASSIGN(auto undetected, to_json(agent("codex")));
    // A missing binary is written as null.
    EXPECT_TRUE(undetected["binary"].is_null());
    // The byte 0xFF never occurs in UTF-8, so the path can't become a JSON string. The conversion
    // must report an error instead of altering the path.
    gemini.root = std::string("/bad\xff");
    QUV_ASSERT_ERROR(to_json(gemini), "path contains invalid UTF-8 characters");
}

} // namespace
} // namespace quv::core
