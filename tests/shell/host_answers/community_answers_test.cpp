// What the community screens read: the recent comments on skills with a
// reply to one of them, and the insights of a community the account
// founded, once it opened a topic there, answered it, voted on it and wrote
// in the chat; and when the members of the lists joined.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using CommunityAnswers = StandInApplication;

TEST_F(CommunityAnswers, SkillCommentsAndAReply)
{
    sign_in();
    auto answers = answer_file("community");
    auto comments = value_of("read_community_comments", { { "topic", nullptr } });
    ASSERT_GE(comments["comments"].size(), 2u) << comments.dump();
    answers.keep("skillComments", comments);
    const auto& first = comments["comments"][0];
    answers.keep("commentReply",
        value_of("site_comment_create",
            { { "comment",
                { { "target", first["skill"] }, { "text", "Does it work with Codex too?" }, { "kind", nullptr },
                    { "parent", first["id"] } } } }));

    auto founded = value_of("site_community_create",
        { { "community",
            { { "name", "Hook makers" }, { "slug", "hook-makers" }, { "about", "Hooks that run around commits." },
                { "category", nullptr }, { "visibility", "acik" } } } });
    auto community = founded["slug"].get<std::string>();
    value_of("site_community", { { "id", community } });
    auto topic = value_of("site_community_topic_create",
        { { "id", community }, { "title", "Which hooks run before a commit?" }, { "body", "Share your setup." } });
    auto topic_id = topic["id"].get<std::string>();
    value_of("site_comment_create",
        { { "comment",
            { { "target", "konu:" + topic_id }, { "text", "Lint and tests, both." }, { "kind", "Yorum" },
                { "parent", nullptr } } } });
    value_of("site_vote", { { "kind", "topic" }, { "id", topic_id } });
    value_of("site_community_chat_send", { { "id", community }, { "text", "Welcome, hook makers!" } });

    auto insights = value_of("site_manage_insights", { { "id", community }, { "days", 7 } });
    // What the account did, counted once everywhere it shows.
    const auto& totals = insights["totals"];
    EXPECT_EQ(totals["topics"], 1);
    EXPECT_EQ(totals["replies"], 1);
    EXPECT_EQ(totals["votes"], 1);
    EXPECT_EQ(totals["messages"], 1);
    EXPECT_EQ(totals["joins"], 1);
    EXPECT_EQ(totals["views"], -1) << "one view is withheld as fewer than five";
    ASSERT_EQ(insights["topTopics"].size(), 1u);
    EXPECT_EQ(insights["topTopics"][0]["id"], topic_id);
    EXPECT_EQ(insights["topTopics"][0]["replies"], 1);
    EXPECT_EQ(insights["topTopics"][0]["votes"], 1);
    ASSERT_EQ(insights["topMembers"].size(), 1u);
    EXPECT_EQ(insights["topMembers"][0]["id"], fake_site::account_id);
    EXPECT_EQ(insights["topMembers"][0]["topics"], 1);
    EXPECT_EQ(insights["topMembers"][0]["replies"], 1);
    EXPECT_EQ(insights["topMembers"][0]["messages"], 1);
    std::int64_t chat = 0;
    for (const auto& row : insights["heat"])
        for (const auto& cell : row)
            chat += cell.get<std::int64_t>();
    EXPECT_EQ(chat, 1);
    ASSERT_EQ(insights["days"].size(), 7u);
    EXPECT_EQ(insights["days"][6]["messages"], 1);
    answers.keep("ownInsights", insights);
    EXPECT_TRUE(answers.settle());
}

// Each member joined on the day they did: the account, founding a
// community, as it founds it, and joining another as it joins; the seeded
// communities' founders and members on the days before the site started
// that their badges tell of. What the account does later as an owner is
// dated then too: an invitation, an entry of the log, an update note it
// posts, and an ownership offer, which stays open after it is made.
TEST_F(CommunityAnswers, MembershipsAndWhatTheAccountDoesAreDatedWhenTheyHappen)
{
    constexpr std::int64_t day = 86'400'000;
    auto joined = [](const nlohmann::json& page) {
        std::map<std::string, nlohmann::json> dates;
        for (const auto& member : page["items"])
            dates[member["id"].get<std::string>()] = member["joinedAt"];
        return dates;
    };
    sign_in();
    auto founded = value_of("site_community_create",
        { { "community",
            { { "name", "Hook makers" }, { "slug", "hook-makers" }, { "about", "Hooks that run around commits." },
                { "category", nullptr }, { "visibility", "acik" } } } });
    auto community = founded["slug"].get<std::string>();
    EXPECT_EQ(value_of("site_community", { { "id", community } })["createdAt"], site_now);
    auto members = value_of("site_manage_members",
        { { "id", community }, { "list", "uye" }, { "team", false }, { "before", nullptr } });
    EXPECT_EQ(joined(members), (std::map<std::string, nlohmann::json> { { fake_site::account_id, site_now } }))
        << members.dump();

    let_site_time_pass(std::chrono::minutes(90));
    const std::int64_t later = site_now + 90 * 60'000;
    value_of("site_community_membership", { { "id", "mcp-builders" }, { "action", { { "action", "join" } } } });
    auto builders = value_of("site_community_members", { { "id", "mcp-builders" }, { "before", nullptr } });
    EXPECT_EQ(joined(builders),
        (std::map<std::string, nlohmann::json> { { "u-cem-arslan", site_now - 40 * day }, { fake_site::account_id, later } }))
        << builders.dump();
    auto official = value_of("site_community_members", { { "id", "quv" }, { "before", nullptr } });
    EXPECT_EQ(joined(official),
        (std::map<std::string, nlohmann::json> { { "u-quv-team", site_now - 40 * day },
            { "u-bea-kaya", site_now - 30 * day }, { "u-cem-arslan", site_now - 30 * day },
            { "u-deniz-oz", site_now - 30 * day } }))
        << official.dump();

    value_of("site_manage_member", { { "id", community }, { "action", { { "action", "invite" }, { "user", "u-bea-kaya" } } } });
    auto invited = value_of("site_manage_members",
        { { "id", community }, { "list", "davet" }, { "team", false }, { "before", nullptr } });
    EXPECT_EQ(joined(invited), (std::map<std::string, nlohmann::json> { { "u-bea-kaya", later } })) << invited.dump();
    auto offered = value_of("site_manage_member",
        { { "id", community }, { "action", { { "action", "transfer" }, { "user", "u-bea-kaya" } } } });
    EXPECT_GT(offered["transfer"]["until"].get<std::int64_t>(), later) << offered.dump();

    auto sent = value_of("site_community_chat_send", { { "id", community }, { "text", "Welcome, hook makers!" } });
    value_of("site_manage_chat_delete", { { "id", community }, { "message", sent["id"] } });
    auto log = value_of("site_manage_audit", { { "id", community } });
    ASSERT_EQ(log["items"].size(), 1u) << log.dump();
    EXPECT_EQ(log["items"][0]["at"], later) << log.dump();

    auto skill = "k:" + stand_in().catalog().items().front().slug;
    value_of("site_announce_update", { { "skill", skill }, { "version", "9.9.9" }, { "note", "Faster." } });
    auto mine = value_of("site_my_updates");
    ASSERT_EQ(mine.size(), 1u) << mine.dump();
    EXPECT_EQ(mine[0]["at"], later) << mine.dump();
}

} // namespace
} // namespace quv::testing
