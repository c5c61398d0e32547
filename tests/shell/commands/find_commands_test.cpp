/*
 * Drives the commands that pick a project folder, work out what the project needs and look those
 * needs up on the site. Each test calls bind(), which starts the loopback site, points a live
 * catalog at it and registers the commands with a fake folder picker. Inspection reads fixture
 * projects from the source tree, and lookups end at the fake site, whose record of searches shows
 * what was really asked. Problems with the picker or the folder come back as plain answers, while
 * malformed arguments are refused.
 */
#include "shell/commands/find_commands.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "fakes/site/fake_site_find.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace quv::shell {
namespace {

using json = nlohmann::ordered_json;

// Answers what the test set, or fails as a broken dialog would.
class FakePicker final : public platform::FolderPicker {
public:
    std::optional<std::filesystem::path> pick_folder() override
    {
        if (broken)
            throw std::runtime_error("no display");
        return answer;
    }
    // Empty stands for a dialog closed without a choice.
    std::optional<std::filesystem::path> answer;
    bool broken { false };
};

class FindCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    // Called by the tests instead of SetUp, so a test can script the site before it starts, as the
    // lookup test does. It returns void because ASSERT_TRUE needs that.
    void bind()
    {
        site.start();
        util::http::Endpoints endpoints;
        endpoints.site = site.base_url();
        endpoints.ca_file = site.ca_file();
        auto catalog = core::SharedCatalog::create(testing::catalog_of({}));
        auto live = live_catalog::LiveCatalog::create(temp.path() / "state", catalog, endpoints);
        ASSERT_TRUE(live) << live.error();
        native = std::make_shared<Native>(
            testing::test_machine(temp.path() / "home"), temp.path() / "state", catalog, std::nullopt, *live);
        ASSERT_TRUE(bind_find_commands(dispatcher, native, endpoints, picker));
    }

    // Folds a refusal into {"failed": reason}, so a test can compare success and failure as one
    // JSON value. The default agent is sent as JSON null.
    json inspect(const std::string& folder, json agent = nullptr)
    {
        auto answer = call("find_inspect",
            { { "folder", folder }, { "agent", agent }, { "resume", false }, { "useSkill", false } });
        return answer.ok ? answer.value : json { { "failed", answer.value } };
    }

    // Order matters here: the site is built from the folder's path and the finder from the site,
    // and destruction runs in reverse.
    testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    fakes::FakeSiteFind finder { site };
    FakePicker picker;
    std::shared_ptr<Native> native;
    std::string compose = testing::source_path("tests/fixtures/projects/compose").string();
};

TEST_F(FindCommandsTest, pick_folder_answers_the_choice_or_null)
{
    bind();
    picker.answer = "/home/ada/project";
    EXPECT_EQ(call("find_pick_folder").value, json("/home/ada/project"));
    picker.answer.reset();
    EXPECT_EQ(call("find_pick_folder").value, json(nullptr));
    // The byte 0xff is not valid UTF-8, so this path cannot be carried as a JSON string and counts
    // as no choice.
    picker.answer = std::filesystem::path("/home/ada/\xff");
    EXPECT_EQ(call("find_pick_folder").value, json(nullptr));
    // The picker now throws, and the command still succeeds with null, the same answer as for a
    // cancelled dialog.
    picker.broken = true;
    auto answer = call("find_pick_folder");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, json(nullptr));
}

TEST_F(FindCommandsTest, inspect_scans_the_project_without_an_agent)
{
    bind();
    EXPECT_EQ(inspect(compose),
        json::parse(R"({"needs": [{"q": "postgres", "type": "mcp"}, {"q": "redis", "type": "mcp"},
            {"q": "mongodb", "type": "mcp"}, {"q": "nextjs", "type": "skill"}, {"q": "react", "type": "skill"}],
            "notice": "scan"})"));
    // Asking for an agent that cannot be used changes the notice from "scan" to "missing", but the
    // same five needs are still found.
    EXPECT_EQ(inspect(compose, "kimi")["notice"], "missing");
    EXPECT_EQ(inspect(compose, "kimi")["needs"].size(), 5u);
}

TEST_F(FindCommandsTest, inspect_fails_with_project_for_anything_but_an_absolute_folder)
{
    bind();
    // In turn a relative path, a file, a folder that does not exist and an empty string. They
    // share one reason, "project".
    for (std::string folder : { std::string("tests/fixtures/projects/compose"), compose + "/package.json",
             compose + "/missing", std::string() })
        EXPECT_EQ(inspect(folder), (json { { "failed", "project" } })) << folder;
}

TEST_F(FindCommandsTest, inspect_records_the_project_while_measurement_is_on)
{
    bind();
    // The lock is a temporary that ends with this call, so it is not held while the next command
    // runs.
    auto projects = [&] { return (*native->reports()->lock())->measurement_projects(); };
    inspect(compose);
    EXPECT_TRUE(projects().empty());
    ASSERT_TRUE((*native->reports()->lock())->set_measurement_enabled(true));
    // Of these three calls only the first names a valid folder. Its trailing slash is gone from
    // the record, because the canonical path is what is kept, and the earlier inspection made
    // while measurement was off left nothing.
    inspect(compose + "/");
    inspect("tests/fixtures/projects/compose");
    inspect(compose + "/missing");
    EXPECT_EQ(projects(), (std::vector<std::filesystem::path> { std::filesystem::canonical(compose) }));
}

TEST_F(FindCommandsTest, arguments_of_the_wrong_kind_are_refused_before_any_work)
{
    bind();
    // Needs must be a list, not a string. The empty search record at the end shows that the
    // refusal came before the site was asked.
    auto answer = call("find_lookup", { { "needs", "postgres" }, { "agent", nullptr }, { "folder", "" } });
    EXPECT_FALSE(answer.ok);
    answer = call("find_inspect", { { "folder", compose }, { "resume", "no" }, { "useSkill", false } });
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(finder.searches().empty());
}

TEST_F(FindCommandsTest, lookup_reads_needs_of_both_forms_and_drops_the_rest)
{
    finder.add_suggestions(
        "postgres", { { { "slug", "pg-tools" }, { "title", "PG tools" }, { "type", "mcp" } } });
    bind();
    // An object and a one-element array are the two accepted forms. ["vue"] names no type and is
    // searched as "vue:any", while 7, null and the bare string "react" are dropped, leaving
    // "postgres:mcp;vue:any". The extra "why" is carried through to the result.
    auto answer = call("find_lookup",
        { { "needs",
              json::parse(
                  R"([{"q": "postgres", "type": "mcp", "why": "data"}, ["vue"], 7, null, "react"])") },
            { "agent", "codex" }, { "folder", compose } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(finder.searches(), (std::vector<std::string> { "postgres:mcp;vue:any" }));
    EXPECT_EQ(answer.value["status"], "ok");
    EXPECT_EQ(answer.value["result"]["needs"][0]["why"], "data");
    EXPECT_EQ(answer.value["result"]["items"][0]["item"]["id"], "quv-live:pg-tools");

    // Neither entry has an accepted form, so no need remains and the status is "invalid" instead
    // of an empty result.
    answer = call(
        "find_lookup", { { "needs", json::array({ 7, "x" }) }, { "agent", nullptr }, { "folder", "" } });
    EXPECT_EQ(answer.value, json::parse(R"({"status": "invalid"})"));
}

} // namespace
} // namespace quv::shell
