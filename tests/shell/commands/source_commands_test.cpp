/*
 * Checks source_read against a fake GitHub holding one repository, one commit and the trees that
 * lead to one skill file. SetUp scripts the repository before it starts the server, then binds the
 * command with a manual clock, so the age of cached answers is set by the test and not by real
 * time. The main test reads the overview, the folder and the file, repeats the reads from the
 * cache, and ends with the server gone. The number of requests tells cached answers from fetched
 * ones.
 */
#include "shell/commands/source_commands.h"

#include <optional>

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/test_machine.h"
#include "fakes/http/fake_github.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"
#include "util/time/time_point.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

using json = nlohmann::ordered_json;

// The commit the catalog item is pinned to. The fake serves the folder, the file and the commit
// itself under this revision only.
const std::string pin = "0123456789abcdef0123456789abcdef01234567";
// Made-up tree ids that chain the commit to the skill: root_tree holds skills, skills_tree holds
// deck, and deck_tree holds SKILL.md.
const std::string root_tree = std::string(40, '1');
const std::string skills_tree = std::string(40, '2');
const std::string deck_tree = std::string(40, '3');

class SourceCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override
    {
        auto deck = testing::item("skill:acme/deck:skills/deck/SKILL.md", "deck");
        deck.repo = "acme/deck";
        deck.source = "https://github.com/acme/deck";
        // The revision given here is the one the overview answers, with pinned set to true.
        deck.install = nlohmann::json { { "kind", "skill" }, { "repo", "acme/deck" }, { "revision", pin },
            { "directory", "skills/deck" } };
        github.emplace(temp.path());
        github->repository_page("acme/deck", "main", "Cards", "MIT");
        github->folder("acme/deck", "skills/deck", pin, { { "SKILL.md", "skills/deck/SKILL.md", "file" } });
        github->git_commit("acme/deck", pin, root_tree);
        // The modes are Git's own: 040000 for a directory and 100644 for a regular file.
        github->tree("acme/deck", root_tree, { { "skills", "040000", "tree", skills_tree } });
        github->tree("acme/deck", skills_tree, { { "deck", "040000", "tree", deck_tree } });
        github->tree("acme/deck", deck_tree, { { "SKILL.md", "100644", "blob", std::string(40, '4') } });
        github->file("acme/deck", "skills/deck/SKILL.md", pin, "# Deck\n");
        github->start();

        auto native = std::make_shared<Native>(testing::test_machine(temp.path() / "home"),
            temp.path() / "state", core::SharedCatalog::create(testing::catalog_of({ deck })), std::nullopt);
        ASSERT_TRUE(bind_source_commands(dispatcher, native, github->endpoints(), clock));
    }

    // The defaults describe a first visit to the deck item: no path, no known revision and no
    // forced refresh. page is fixed at 1.
    Answer source_read(const std::string& section, const std::string& path = "",
        const std::string& revision = "", bool refresh = false,
        const std::string& id = "skill:acme/deck:skills/deck/SKILL.md")
    {
        return call("source_read",
            { { "id", id }, { "section", section }, { "path", path }, { "revision", revision }, { "page", 1 },
                { "refresh", refresh } });
    }

    // A running total since the fake started. It reads from the fake, so it must not be called
    // after github.reset().
    std::size_t requests() { return github->server().requests().size(); }

    testing::TempFolder temp;
    // Optional so that SetUp can build it late and a test can destroy it to take GitHub away.
    std::optional<fakes::FakeGitHub> github;
    // Time stands still at this value unless a test advances it, which is why fetchedAt can be
    // compared exactly.
    std::shared_ptr<util::time::ManualClock> clock = std::make_shared<util::time::ManualClock>(
        util::time::TimePoint(std::chrono::seconds(1'700'000'000)));
};

TEST_F(SourceCommandsTest, ReadsTheOverviewThenTheFolderThenAFile)
{
    auto overview = source_read("overview");
    ASSERT_TRUE(overview.ok) << overview.value;
    EXPECT_EQ(overview.value.dump(),
        R"({"data":{"repo":"acme/deck","root":"skills/deck","revision":")" + pin
            + R"(","pinned":true,"description":"Cards","defaultBranch":"main","license":"MIT",)"
              R"("url":"https://github.com/acme/deck"},"fetchedAt":1700000000,"stale":false,"warning":null})");
    // The later reads pass on the revision the overview gave.
    std::string revision = overview.value["data"]["revision"];

    auto files = source_read("files", "skills/deck", revision);
    ASSERT_TRUE(files.ok) << files.value;
    EXPECT_EQ(files.value["data"][0]["path"], "skills/deck/SKILL.md");
    auto file = source_read("file", "skills/deck/SKILL.md", revision);
    ASSERT_TRUE(file.ok) << file.value;
    EXPECT_EQ(file.value["data"]["text"], "# Deck\n");
    // The baseline for the cache check below: one more request would raise the total.
    auto asked = requests();
    EXPECT_EQ(asked, 7u);

    // Within half an hour everything comes from the cache.
    clock->advance(std::chrono::minutes(29));
    // The overview is asked with the path skills/deck this time and with an empty one before, yet
    // no request is made, so the path plays no part in finding its cached answer.
    for (const char* section : { "overview", "files", "file" }) {
        auto again
            = source_read(section, section == std::string("file") ? "skills/deck/SKILL.md" : "skills/deck",
                section == std::string("overview") ? "" : revision);
        EXPECT_TRUE(again.ok) << again.value;
    }
    EXPECT_EQ(requests(), asked);

    // GitHub goes away: a refresh answers the stored copy, marked stale.
    github.reset();
    // The copy is only 29 minutes old and would be served as it is; passing true for refresh
    // forces a request, which has no server to reach.
    auto stale = source_read("file", "skills/deck/SKILL.md", revision, true);
    ASSERT_TRUE(stale.ok) << stale.value;
    EXPECT_EQ(stale.value["data"]["text"], "# Deck\n");
    // Still the time of the first fetch, although the clock now stands 1740 seconds later; a
    // failed refresh does not renew the stored copy's age.
    EXPECT_EQ(stale.value["fetchedAt"], 1'700'000'000);
    EXPECT_EQ(stale.value["stale"], true);
    EXPECT_EQ(stale.value["warning"], "GitHub'a ulaşılamadı. İnternet bağlantını kontrol et.");
}

TEST_F(SourceCommandsTest, AnUnknownItemIsRefusedBeforeAnyRequest)
{
    // ACME differs from the catalog's acme only in case, so ids are matched exactly.
    auto answer = source_read("overview", "", "", false, "skill:ACME/deck:skills/deck/SKILL.md");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, json("Catalog entry was not found."));
    // Leaves out path, revision, page and refresh, and has to fail as well; the count below covers
    // both calls.
    auto missing = call("source_read", { { "id", "x" }, { "section", "overview" } });
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(requests(), 0u);
}

} // namespace
} // namespace quv::shell
