// What the community screens read: the recent comments on skills with a
// reply to one of them, and the insights of a community the account
// founded, once it opened a topic there, answered it, voted on it and wrote
// in the chat.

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

} // namespace
} // namespace quv::testing
