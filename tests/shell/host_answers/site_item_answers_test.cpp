// What the item sheet and the item page read of an item whose source is its
// page on the site: the site's row (no repository, no publisher, no recipe),
// the item once its recipe is resolved (the skills registry's page as its
// source), and the row met again, which is the resolved item: the recipe
// keeps the source it comes from, so the item installs into every agent.

#include <cstdlib>
#include <filesystem>

#include "core/support/files.h"
#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"
#include "util/crypto/digest.h"

namespace quv::testing {
namespace {

using SiteItemAnswers = StandInApplication;

nlohmann::json search(const std::string& text)
{
    return { { "query",
        { { "search", text }, { "kind", "all" }, { "category", "" }, { "author", "" }, { "tag", "" },
            { "onlyReady", false }, { "favoritesOnly", false }, { "sort", "recommended" }, { "page", 0 },
            { "pageSize", 40 } } } };
}

TEST_F(SiteItemAnswers, ASiteItemMetTwice)
{
    auto answers = answer_file("siteItem");
    value_of("overview");
    auto first = value_of("query_catalog", search("1password"));
    ASSERT_EQ(first["items"].size(), 1u) << first.dump();
    ASSERT_EQ(first["items"][0]["id"], "quv-live:1password") << first.dump();
    answers.keep("listed", first["items"][0]);
    answers.keep("resolved", value_of("resolve_catalog_item", { { "id", "quv-live:1password" } }));
    // Its page reads the registry's entry, whose figures are the site's listing of it.
    auto entry = value_of("source_read",
        { { "id", "quv-live:1password" }, { "section", "external" }, { "path", "" }, { "revision", "" },
            { "page", 1 }, { "refresh", false } });
    EXPECT_EQ(entry["data"]["stats"]["stars"], first["items"][0]["stars"]) << entry.dump();
    EXPECT_EQ(entry["data"]["stats"]["downloads"], first["items"][0]["stats"]["downloads"]) << entry.dump();
    EXPECT_EQ(entry["data"]["stats"]["installs"], first["items"][0]["stats"]["installs"]) << entry.dump();
    auto again = value_of("query_catalog", search("1password"));
    ASSERT_EQ(again["items"].size(), 1u) << again.dump();
    answers.keep("listedAgain", again["items"][0]);
    EXPECT_TRUE(answers.settle());
}

// Listed, installed into one agent, listed again and installed into another,
// as a user does from Browse: both installs succeed.
TEST_F(SiteItemAnswers, ASiteItemListedAgainInstallsIntoASecondAgent)
{
    std::filesystem::path home = std::getenv("HOME");
    std::filesystem::create_directories(home / ".claude");
    std::filesystem::create_directories(home / ".codex");
    value_of("overview");
    const nlohmann::json id = "quv-live:1password";
    ASSERT_EQ(value_of("query_catalog", search("1password"))["items"][0]["id"], id);
    auto first = call("install_item", { { "id", id }, { "agentId", "claude" } });
    ASSERT_TRUE(first.ok) << first.value.dump();
    auto again = value_of("query_catalog", search("1password"));
    ASSERT_EQ(again["items"].size(), 1u) << again.dump();
    auto second = call("install_item", { { "id", id }, { "agentId", "codex" } });
    EXPECT_TRUE(second.ok) << second.value.dump();
    EXPECT_TRUE(std::filesystem::exists(home / ".claude/skills/1password/SKILL.md"));
    // The folder holds the file its SKILL.md sends the reader to.
    EXPECT_TRUE(std::filesystem::exists(home / ".claude/skills/1password/reference.md"));
}

// A record an earlier version kept with the registry's recipe beside the
// site's page as its source: listed again, the item installs.
TEST_F(SiteItemAnswers, ARecordMixedByAnEarlierVersionStillInstalls)
{
    std::filesystem::path home = std::getenv("HOME");
    std::filesystem::create_directories(home / ".codex");
    const std::string id = "quv-live:1password";
    nlohmann::json item = { { "id", id }, { "name", "1password" }, { "description", "" }, { "type", "skill" },
        { "author", "" }, { "repo", "" }, { "source", stand_in().site().base_url() + "/k/1password" },
        { "install",
            { { "kind", "skill" }, { "owner", "steipete" }, { "provider", "clawhub" },
                { "slug", "1password" } } } };
    auto file = home / ".local/share/com.quvskills.desktop/live-items"
        / (util::crypto::sha256_hex(util::crypto::ByteView(std::string_view(id))) + ".json");
    std::filesystem::create_directories(file.parent_path());
    write_file(file, nlohmann::json { { "item", item }, { "slug", "1password" } }.dump());

    value_of("overview");
    ASSERT_EQ(value_of("query_catalog", search("1password"))["items"].size(), 1u);
    auto installed = call("install_item", { { "id", id }, { "agentId", "codex" } });
    EXPECT_TRUE(installed.ok) << installed.value.dump();
}

} // namespace
} // namespace quv::testing
