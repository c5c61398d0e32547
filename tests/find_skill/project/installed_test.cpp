/*
 * Checks how a project's installed skills and servers are found and compared with suggestions.
 * installed reads the project and the agents' home folders and stores names as slugs, in one set
 * for skills and one for servers. Installed::contains then looks for a suggestion in the set of
 * its type. name_slug gives both sides the same spelling.
 */
#include "find_skill/project/installed.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/support/test_machine.h"
#include "find_skill/project/slug.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace quv::find_skill::project {
namespace {

namespace fs = std::filesystem;

using Names = std::set<std::string, std::less<>>;

// Fills just the members that the contains test varies; the others keep their defaults.
Suggestion suggestion(std::string type, std::optional<std::string> slug, std::string title = "Title",
    std::optional<std::string> repo = std::nullopt)
{
    Suggestion s;
    s.type = std::move(type);
    s.slug = std::move(slug);
    s.title = std::move(title);
    s.repo = std::move(repo);
    return s;
}

// Each character other than an ASCII letter, digit or slash becomes one hyphen, and hyphens at the
// ends are cut. Runs aren't merged: "a ç b" has three such characters, which gives "a---b".
TEST(NameSlug, keeps_ascii_letters_digits_and_slashes)
{
    EXPECT_EQ(name_slug("My_Skill"), "my-skill");
    EXPECT_EQ(name_slug("owner/repo"), "owner/repo");
    EXPECT_EQ(name_slug("  Playwright Testing! "), "playwright-testing");
    EXPECT_EQ(name_slug("a--b"), "a--b");
    EXPECT_EQ(name_slug("çay"), "ay");
    EXPECT_EQ(name_slug("a ç b"), "a---b");
    EXPECT_EQ(name_slug("---"), "");
}

// The home folder starts empty, so names come from the project fixture unless a test writes more.
class InstalledFixture : public ::testing::Test {
protected:
    testing::TempFolder home;
    fs::path project = testing::source_path("tests/fixtures/projects/installed");
};

TEST_F(InstalledFixture, gathers_every_agent_without_one_given)
{
    auto found = installed(testing::test_machine(home.path()), project, std::nullopt);
    EXPECT_EQ(found.skills, (Names { "playwright-testing" }));
    EXPECT_EQ(found.servers, (Names { "github", "linear", "postgres-db", "sentry" }));
}

// linear and sentry belong to other agents and disappear, while postgres-db is found whichever
// agent is given.
TEST_F(InstalledFixture, reads_only_the_given_agent_besides_the_project_files)
{
    auto found = installed(testing::test_machine(home.path()), project, "codex");
    EXPECT_TRUE(found.skills.empty());
    EXPECT_EQ(found.servers, (Names { "github", "postgres-db" }));
}

TEST_F(InstalledFixture, reads_the_home_folders_of_the_agents)
{
    fs::create_directories(home.path() / ".claude" / "skills" / "Stripe");
    std::ofstream(home.path() / ".claude" / "skills" / "Stripe" / "SKILL.md") << "x";
    fs::create_directories(home.path() / ".gemini");
    std::ofstream(home.path() / ".gemini" / "settings.json") << R"({"mcpServers": {"Figma": {}}})";
    // Claude sees its own Stripe folder, lower-cased by the slug, but not the Figma server from
    // Gemini's settings. With "gemini" it is the other way round.
    auto found = installed(testing::test_machine(home.path()), project, "claude");
    EXPECT_EQ(found.skills, (Names { "playwright-testing", "stripe" }));
    EXPECT_EQ(found.servers, (Names { "postgres-db" }));
    found = installed(testing::test_machine(home.path()), project, "gemini");
    EXPECT_EQ(found.skills, Names {});
    EXPECT_EQ(found.servers, (Names { "figma", "postgres-db" }));
}

// Slug, title and the last part of the repo can each match: "Postgres DB" becomes postgres-db, and
// "modelcontextprotocol/GitHub" gives github. Empty names match nothing, and a type other than
// skill or mcp has no set to look in.
TEST(InstalledContains, compares_the_slugs_of_the_right_kind)
{
    Installed found { { "playwright-testing" }, { "postgres-db", "github" } };
    EXPECT_TRUE(found.contains(suggestion("skill", "playwright-testing")));
    EXPECT_FALSE(found.contains(suggestion("mcp", "playwright-testing")));
    EXPECT_TRUE(found.contains(suggestion("mcp", std::nullopt, "Postgres DB")));
    EXPECT_TRUE(found.contains(suggestion("mcp", "gh", "GH", "modelcontextprotocol/GitHub")));
    EXPECT_FALSE(found.contains(suggestion("skill", "", "", "")));
    EXPECT_FALSE(found.contains(suggestion("any", "github")));
}

} // namespace
} // namespace quv::find_skill::project
