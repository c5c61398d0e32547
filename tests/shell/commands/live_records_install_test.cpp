/*
 * Installs live catalog items through the command dispatcher and checks what lands in a temporary
 * home. One suite persists a record with an altered recipe and expects a refusal that leaves no
 * agent file behind. The other remembers an item, lets the install read its page from a scripted
 * site, and finds the remote entry in the agent's config. Both bind the catalog and install
 * commands to one dispatcher and call overview before installing.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "fakes/http/scripted_server.h"
#include "fakes/site/fake_site.h"
#include "shell/commands/catalog_commands.h"
#include "shell/commands/install_commands.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// One case: a label for test output, the item type, and the install recipe to place in the stored
// record.
struct EditedRecipe {
    const char* label;
    const char* type;
    nlohmann::json recipe;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const EditedRecipe& c, std::ostream* out)
{
    *out << c.label;
}

// A site record whose file was edited by hand meets the same install checks
// as a compiled-in item: nothing is downloaded or written.
class HandEditedLiveRecipes : public ::testing::TestWithParam<EditedRecipe>,
                              protected testing::CommandHarness { };

TEST_P(HandEditedLiveRecipes, AreRefused)
{
    testing::TempFolder temp;
    fs::path home = temp.path() / "home";
    // Claude's folder is in place before the install, so its absence cannot be the reason for a
    // refusal.
    fs::create_directories(home / ".claude");
    util::http::Endpoints endpoints;
    // The addresses set here all refuse connections, so the test needs no network and no download
    // from them could succeed.
    endpoints.site = endpoints.github_api = endpoints.github_web = endpoints.github_archive
        = endpoints.skills_registry = endpoints.mcp_registry
        = "https://127.0.0.1:" + std::to_string(fakes::refused_port());
    auto catalog
        = core::SharedCatalog::create(testing::catalog_of({ testing::item("mcp:local", "Local", "mcp") }));
    auto live = live_catalog::LiveCatalog::create(temp.path() / "state", catalog, endpoints);
    ASSERT_TRUE(live) << live.error();
    auto item = testing::item("quv-live:hand", "hand", GetParam().type);
    item.install = GetParam().recipe;
    // persist stores the recipe as given, so a malformed one does reach the state folder and the
    // install command has to be the one that refuses it.
    ASSERT_TRUE((*live)->persist({ item, "hand" }));
    auto native = std::make_shared<Native>(
        testing::test_machine(home), temp.path() / "state", catalog, std::nullopt, *live);
    ASSERT_TRUE(bind_catalog_commands(dispatcher, native));
    // The callback gives the state of an agent's report skill. These tests do not look at that
    // state, so a fixed answer will do; report_commands_test.cpp passes the real lookup.
    ASSERT_TRUE(bind_install_commands(dispatcher, native, endpoints,
        [](const core::Agent&, const fs::path&) { return std::string("missing"); }));
    ASSERT_TRUE(call("overview").ok);
    // The recipe has to come back unchanged first, so that the refusal below is about its content
    // and not about a record that failed to load. The conversion to plain json makes key order
    // irrelevant.
    ASSERT_EQ(
        nlohmann::json(call("get_item", { { "id", "quv-live:hand" } }).value["install"]), GetParam().recipe);

    Answer installed = call("install_item", { { "id", "quv-live:hand" }, { "agentId", "claude" } });
    EXPECT_FALSE(installed.ok) << installed.value.dump();
    // An accepted skill would land in the first path and an accepted server in the second; both
    // are checked whatever the type of the case.
    EXPECT_FALSE(fs::exists(home / ".claude" / "skills" / "hand"));
    EXPECT_FALSE(fs::exists(home / ".claude.json"));
}

// The recipes differ from an installable one in a single respect: a revision of 7 characters
// instead of 40, a repo whose name is two dots, and a server address on http instead of https. The
// 40 letters in the second case keep its revision at full length, so that the repo alone is
// tested.
INSTANTIATE_TEST_SUITE_P(Cases, HandEditedLiveRecipes,
    ::testing::Values(EditedRecipe { "short_revision", "skill",
                          { { "kind", "skill" }, { "repo", "owner/kit" }, { "revision", "abc1234" },
                              { "directory", "." } } },
        EditedRecipe { "dotted_repo", "skill",
            { { "kind", "skill" }, { "repo", "owner/.." }, { "revision", std::string(40, 'a') },
                { "directory", "." } } },
        EditedRecipe { "http_server", "mcp",
            { { "kind", "mcp" },
                { "config", { { "type", "http" }, { "url", "http://mcp.example/mcp" } } } } }));

} // namespace
} // namespace quv::shell

namespace quv::shell {
namespace {

// A site server found only on the site installs from the commands its page
// lists, and its record is stored for the next start.
class SiteServerInstall : public ::testing::Test, protected testing::CommandHarness { };

TEST_F(SiteServerInstall, InstallsTheRemoteEntryItsPageNames)
{
    testing::TempFolder temp;
    fs::path home = temp.path() / "home";
    fs::create_directories(home / ".claude");
    fakes::FakeSite site { temp.path() };
    // The page's JSON block lists ways to install per agent: a command line for codex and a bare
    // address for antigravity, both naming the same server. It has no entry for claude, yet the
    // install below is for claude.
    site.server().serve("/k/kit", 200,
        R"(<script type="application/json" id="kur-veri">{"codex":["codex mcp add kit --url https://mcp.example.com/mcp"],"antigravity":["https://mcp.example.com/mcp"]}</script>)",
        "text/html");
    site.start();
    util::http::Endpoints endpoints;
    endpoints.site = site.base_url();
    endpoints.ca_file = site.ca_file();
    // The other services refuse connections, so the install has to manage with the site alone.
    endpoints.github_api = endpoints.github_web = endpoints.github_archive = endpoints.skills_registry
        = endpoints.mcp_registry = "https://127.0.0.1:" + std::to_string(fakes::refused_port());
    // The compiled-in catalog is empty, so the item can be found only through the live one.
    auto catalog = core::SharedCatalog::create(testing::catalog_of({}));
    auto live = *live_catalog::LiveCatalog::create(temp.path() / "state", catalog, endpoints);
    auto item = testing::item("quv-live:kit", "Kit", "mcp");
    // The item is remembered, not persisted, so the record found at the end was written in the
    // course of the commands below.
    live->remember({ item, "kit" });
    auto native = std::make_shared<Native>(
        testing::test_machine(home), temp.path() / "state", catalog, std::nullopt, live);
    ASSERT_TRUE(bind_catalog_commands(dispatcher, native));
    ASSERT_TRUE(bind_install_commands(dispatcher, native, endpoints,
        [](const core::Agent&, const fs::path&) { return std::string("missing"); }));
    ASSERT_TRUE(call("overview").ok);
    Answer installed = call("install_item", { { "id", "quv-live:kit" }, { "agentId", "claude" } });
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    std::ifstream config(home / ".claude.json");
    // parse throws on a missing or empty file, which fails the test too.
    auto written = nlohmann::json::parse(config);
    // Searching the dumped text keeps the test independent of where in .claude.json the entry is
    // nested.
    EXPECT_NE(written.dump().find(R"("url":"https://mcp.example.com/mcp")"), std::string::npos)
        << written.dump();
    EXPECT_TRUE(fs::exists(live->record_path("quv-live:kit")));
}

} // namespace
} // namespace quv::shell
