// What the Messages screen reads around a first message to someone the
// account is not connected with: their profile, the first message as the
// site took it, the conversation as its sender sees it, the site's refusal
// of what the sender writes before the request is accepted, and the
// conversation once the other side answered, which accepts it.

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using MessagesAnswers = StandInApplication;

TEST_F(MessagesAnswers, ARequestWaitsForAcceptance)
{
    sign_in();
    auto answers = answer_file("messages");
    const std::string cem = "u-cem-arslan";
    answers.keep("strangerProfile", value_of("site_people_profile", { { "key", cem } }));

    auto sent = value_of("site_messages_send", { { "to", cem }, { "text", "Hello Cem, your MCP servers look great." } });
    answers.keep("firstMessage", sent);
    auto conversation = sent["conversation"];
    auto first = sent["message"]["id"];
    answers.keep("inboxWithRequest", value_of("site_messages_inbox", { { "requests", false }, { "before", nullptr } }));
    answers.keep("waitingThread",
        value_of("site_messages_thread", { { "id", conversation }, { "after", nullptr }, { "before", nullptr } }));
    auto refused = call("site_messages_reply", { { "id", conversation }, { "text", "Are you there?" } });
    ASSERT_FALSE(refused.ok) << refused.value.dump();
    answers.keep("secondRefused", refused.value);

    ASSERT_TRUE(stand_in().seeded().site_people().write(cem, fake_site::account_id, "Thanks Ada! Happy to help."));
    answers.keep("answeredPoll",
        value_of("site_messages_thread", { { "id", conversation }, { "after", first }, { "before", nullptr } }));
    answers.keep("replyAfterAnswer", value_of("site_messages_reply", { { "id", conversation }, { "text", "Are you there?" } }));
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
