// What the stand-in's official community gives the screens that only it
// opens (News, Picks, Publishers, Updates), what its badges and
// notifications tell the account, and when a message's notification is
// read: through the application's own commands, as the page calls them.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using OfficialAnswers = StandInApplication;

std::set<std::string> texts_of(const nlohmann::json& rows, const char* key)
{
    std::set<std::string> texts;
    for (const auto& row : rows)
        if (row.contains(key) && row[key].is_string())
            texts.insert(row[key].get<std::string>());
    return texts;
}

// The account answer names the official community, whose page turns on its
// own tabs, and every list behind those tabs has something to show that
// opens: the news, the team's picks, the publishers and the update notes.
TEST_F(OfficialAnswers, TheAccountNamesTheOfficialCommunityAndEachOfItsListsHasContent)
{
    sign_in();
    auto official = value_of("site_me")["official"];
    ASSERT_TRUE(official.is_object()) << official.dump();
    EXPECT_EQ(value_of("site_community_official").dump(), official.dump());
    auto page = value_of("site_community", { { "id", official["slug"] } });
    EXPECT_EQ(page["id"], official["id"]);
    EXPECT_EQ(page["name"], official["name"]);
    EXPECT_EQ(page["members"], official["members"]);
    EXPECT_EQ(page["mark"], "resmi");
    EXPECT_TRUE(page["owner"]["staff"].get<bool>()) << page["owner"].dump();
    for (const char* tab : { "yenilikler", "onerilenler", "yayincilar", "guncellemeler", "destek" })
        EXPECT_NE(std::find(page["tabs"].begin(), page["tabs"].end(), tab), page["tabs"].end())
            << tab << " in " << page["tabs"].dump();

    // Whatever the lists open as a tool (the new skills, the "k:" picks, the
    // update notes' skills) opens, whether or not Browse's first page, listed
    // as on signing in, holds it.
    value_of("overview");
    auto first_page = value_of("query_catalog",
        { { "query",
            { { "search", "" }, { "kind", "all" }, { "category", "" }, { "author", "" }, { "tag", "" },
                { "onlyReady", false }, { "favoritesOnly", false }, { "sort", "recommended" }, { "page", 0 },
                { "pageSize", 40 } } } });
    auto listed = texts_of(first_page["items"], "id");
    // The lists that name a skill the first page does not hold.
    std::set<std::string> naming_unlisted;
    auto opened = [&](const std::string& slug, const char* list) {
        if (!listed.contains("quv-live:" + slug))
            naming_unlisted.insert(list);
        auto item = call("get_item", { { "id", "quv-live:" + slug } });
        return item.ok ? item.value["name"].get<std::string>() : std::string();
    };

    auto news = value_of("site_official_news", { { "page", 1 } });
    auto kinds = texts_of(news["items"], "kind");
    for (const char* kind : { "skill", "duyuru", "guncelleme", "topluluk", "paket" })
        EXPECT_TRUE(kinds.contains(kind)) << kind << " in " << news.dump();
    for (const auto& item : news["items"]) {
        if (item["kind"] == "skill" || item["kind"] == "guncelleme") {
            EXPECT_EQ(opened(item["slug"], "news"), item["title"]) << item.dump();
        }
        if (item["kind"] == "topluluk") {
            EXPECT_EQ(value_of("site_community", { { "id", item["slug"] } })["members"], item["members"]);
        }
    }

    auto picks = value_of("site_official_picks");
    std::set<std::string> prefixes;
    for (const auto& pick : picks) {
        auto key = pick["skill"].get<std::string>();
        prefixes.insert(key.substr(0, 2));
        EXPECT_TRUE(pick["note"].is_string() && pick["noteEn"].is_string()) << pick.dump();
        if (key.starts_with("k:")) {
            EXPECT_EQ(opened(pick["card"]["slug"], "picks"), pick["card"]["title"]) << pick.dump();
        }
    }
    EXPECT_EQ(prefixes, (std::set<std::string> { "b:", "k:", "p:" })) << picks.dump();

    auto publishers = value_of("site_official_publishers", { { "filter", "hepsi" }, { "page", 1 } });
    ASSERT_GE(publishers["items"].size(), 3u) << publishers.dump();
    EXPECT_EQ(publishers["counts"]["all"], publishers["items"].size());
    auto partners = value_of("site_official_publishers", { { "filter", "partner" }, { "page", 1 } });
    EXPECT_EQ(publishers["counts"]["partner"], partners["items"].size());
    for (const auto& partner : partners["items"])
        EXPECT_GE(partner["tier"].get<int>(), 3) << partner.dump();

    // Each update note is the skill's own, and opens it.
    auto updates = value_of("site_community_updates", { { "id", official["id"] } });
    ASSERT_GE(updates.size(), 2u) << updates.dump();
    EXPECT_EQ(texts_of(updates, "measure"), (std::set<std::string> { "measured", "queued" })) << updates.dump();
    for (const auto& post : updates) {
        auto skill = post["skill"].get<std::string>();
        EXPECT_EQ(value_of("site_skill_updates", { { "skill", skill } }).dump(), "[" + post.dump() + "]");
        EXPECT_EQ(opened(skill.substr(2), "updates"), post["title"]) << post.dump();
    }
    EXPECT_EQ(naming_unlisted, (std::set<std::string> { "news", "picks", "updates" })) << first_page.dump();
}

// What the official community tells of happened in the days before the
// site was seeded: a skill new within the last hours, update notes of the
// last days, as old as the site's clock makes them whenever it runs.
TEST_F(OfficialAnswers, NewsAndUpdateNotesAreDatedFromWhenTheSiteStarted)
{
    constexpr std::int64_t day = 86'400'000;
    auto within_days_before_start = [](const nlohmann::json& row, std::int64_t days) {
        auto at = row["at"].get<std::int64_t>();
        return at <= site_now && at >= site_now - days * day;
    };
    sign_in();
    auto news = value_of("site_official_news", { { "page", 1 } });
    ASSERT_FALSE(news["items"].empty()) << news.dump();
    for (const auto& item : news["items"])
        EXPECT_TRUE(within_days_before_start(item, item["kind"] == "skill" ? 1 : 7)) << item.dump();
    auto updates = value_of("site_community_updates", { { "id", value_of("site_community_official")["id"] } });
    ASSERT_FALSE(updates.empty());
    for (const auto& post : updates)
        EXPECT_TRUE(within_days_before_start(post, 7)) << post.dump();
}

// A badge belongs to whoever earned it: a founder's to the community's
// founder, the first members' to its other members. The account joined
// Claude Code users, which Bea founded, and is told of the badge it holds.
TEST_F(OfficialAnswers, BadgesGoToWhoEarnedThemAndTheNotificationTellsTheAccountsOwn)
{
    sign_in();
    for (const char* user : { fake_site::account_id, "u-bea-kaya", "u-cem-arslan", "u-deniz-oz", "u-quv-team" }) {
        SCOPED_TRACE(user);
        auto badges = value_of("site_badges", { { "user", user } });
        EXPECT_FALSE(badges.empty());
        for (const auto& badge : badges) {
            auto page = value_of("site_community", { { "id", badge["community"]["slug"] } });
            EXPECT_EQ(page["name"], badge["community"]["name"]);
            EXPECT_EQ(page["owner"]["id"] == user, badge["key"] == "kurucu") << badge.dump() << page["owner"].dump();
        }
    }
    // Earned thirty days before the site was seeded.
    EXPECT_EQ(value_of("site_badges", { { "user", nullptr } }).dump(),
        R"([{"key":"ilk10","at":1794571200000,"community":{"slug":"claude-code","name":"Claude Code users"}}])");
    auto notifications = value_of("site_notifications");
    std::set<std::string> told;
    for (const auto& item : notifications["items"])
        if (item["kind"] == "rozet")
            told.insert(item["text"].get<std::string>());
    EXPECT_EQ(told, (std::set<std::string> { "Claude Code users topluluğunda “İlk 10 üye” rozetini kazandın." }));
}

// The site reads a message's notification once its conversation is read,
// which the conversation screen does on opening it; the others stay unread.
TEST_F(OfficialAnswers, AMessageNotificationIsReadOnceItsConversationIs)
{
    sign_in();
    auto read_of = [](const nlohmann::json& notifications) {
        std::map<std::string, bool> read;
        for (const auto& item : notifications["items"])
            read[item["kind"].get<std::string>()] = item["read"].get<bool>();
        return read;
    };
    auto before = value_of("site_notifications");
    auto unread_before = read_of(before);
    ASSERT_EQ(unread_before.count("mesaj"), 1u) << before.dump();
    EXPECT_FALSE(unread_before["mesaj"]);
    EXPECT_EQ(before["dm"], 1);

    auto inbox = value_of("site_messages_inbox", { { "requests", false }, { "before", nullptr } });
    ASSERT_EQ(inbox["items"].size(), 1u) << inbox.dump();
    EXPECT_EQ(inbox["items"][0]["with"]["id"], "u-bea-kaya");
    value_of("site_messages_thread", { { "id", inbox["items"][0]["id"] }, { "after", nullptr }, { "before", nullptr } });
    value_of("site_messages_act", { { "id", inbox["items"][0]["id"] }, { "action", "okundu" } });

    auto after = value_of("site_notifications");
    auto read_after = read_of(after);
    EXPECT_TRUE(read_after["mesaj"]) << after.dump();
    EXPECT_EQ(after["dm"], 0);
    EXPECT_EQ(after["unread"].get<int>(), before["unread"].get<int>() - 1) << after.dump();
    for (const auto& [kind, read] : read_after) {
        if (kind != "mesaj") {
            EXPECT_FALSE(read) << kind;
        }
    }
}

} // namespace
} // namespace quv::testing
