// What the account dashboard reads: the account's own topics and comments
// before and after it posts some, the skills it shared and its badges.

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;
using DashboardAnswers = StandInApplication;

nlohmann::json new_topic(const std::string& channel, const std::string& title)
{
    return { { "topic",
        { { "channel", channel }, { "title", title }, { "body", "Asked from the desktop application." },
            { "skill", nullptr } } } };
}

// Takes the bare id that site_topic_create returned and adds the "konu:" prefix itself.
nlohmann::json reply_on(const std::string& topic, const std::string& text)
{
    return { { "comment",
        { { "target", "konu:" + topic }, { "text", text }, { "kind", "Yorum" }, { "parent", nullptr } } } };
}

TEST_F(DashboardAnswers, PostsSharedSkillsAndBadges)
{
    auto answers = answer_file("dashboard");
    sign_in();
    // Both lists must be read before the first post below, or they would already hold it.
    answers.keep("topicsBefore", value_of("site_my_topics"));
    answers.keep("commentsBefore", value_of("site_my_comments"));

    // Each post gets its own site time: the topics come 5 and 10 minutes after the start, the
    // replies at 15, 20 and 25, the submission at 30.
    let_site_time_pass(5min);
    auto first = value_of("site_topic_create", new_topic("yardim", "How do I pin a skill to a commit?"));
    answers.keep("createdTopic", first);
    let_site_time_pass(5min);
    auto second = value_of("site_topic_create", new_topic("vitrin", "My review setup for Claude Code"));
    // Paired with replies by index: the first topic gets replies 0 and 2, the second gets reply 1.
    // The loop runs over replies, so this array must be at least as long.
    std::string topics[] = { first["id"], second["id"], first["id"] };
    const char* replies[] = { "Found it: the pin is in the item's page.", "Screenshots are in the thread.",
        "Thanks, that worked for me too." };
    for (std::size_t i = 0; i < std::size(replies); ++i) {
        let_site_time_pass(5min);
        auto created = value_of("site_comment_create", reply_on(topics[i], replies[i]));
        // One created comment is enough, and keep refuses a name that is already kept.
        if (i == 0)
            answers.keep("createdComment", created);
    }
    answers.keep("topics", value_of("site_my_topics"));
    answers.keep("comments", value_of("site_my_comments"));
    let_site_time_pass(5min);
    value_of("site_submit_free",
        { { "repo", "ada-lovelace/review-kit" }, { "note", "Three review skills." },
            { "agents", { "claude" } } });
    answers.keep("products", value_of("site_my_products"));
    answers.keep("badges", value_of("site_badges", { { "user", nullptr } }));
    // Comes last because it compares only what was kept so far, in the order it was kept; moving a
    // keep changes the module's text.
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
