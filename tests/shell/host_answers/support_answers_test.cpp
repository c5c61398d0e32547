// What Help & support reads: the desk, threads, a new request and a reply,
// as the stand-in's desk answers them, and the refusals the page words.

#include <optional>

#include "fakes/site/fake_site_clock.h"
#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using namespace std::chrono_literals;
using SupportAnswers = StandInApplication;

nlohmann::json new_ticket(const std::string& kind, const std::string& subject, const std::string& body)
{
    return { { "ticket",
        { { "kind", kind }, { "subject", subject }, { "body", body }, { "transactionId", nullptr },
            { "shareable", false } } } };
}

TEST_F(SupportAnswers, DeskThreadsAndRequests)
{
    auto answers = answer_file("support");
    sign_in();
    // The seeded request D-1, answered by the team and not read yet, and a
    // report the account filed.
    auto seeded = value_of("site_support_desk");
    ASSERT_EQ(seeded["tickets"].size(), 1u) << seeded.dump();
    std::string answered = seeded["tickets"][0]["id"];

    let_site_time_pass(10min);
    auto created = value_of("site_ticket_create",
        new_ticket("sorun", "Search misses items", "Searching for pdf does not find the PDF skill."));
    answers.keep("created", created);
    answers.keep("createdThread", value_of("site_ticket", { { "id", created["id"] } }));

    // Requests opened a few minutes apart, up to the most the site keeps open.
    const char* subjects[] = { "Credits not added", "Idea: a dark dock", "Spam in a community" };
    const char* kinds[] = { "hesap", "oneri", "sikayet" };
    for (std::size_t i = 0; i < std::size(subjects); ++i) {
        let_site_time_pass(5min);
        value_of(
            "site_ticket_create", new_ticket(kinds[i], subjects[i], "Written for the support desk's list."));
    }
    answers.keep("fullDesk", value_of("site_support_desk"));
    answers.keep("openRefused",
        call("site_ticket_create", new_ticket("sorun", "One more", "A sixth open request is refused."))
            .value);

    // The team's answer, as the thread shows it; reading it marks it read.
    answers.keep("answeredThread", value_of("site_ticket", { { "id", answered } }));

    let_site_time_pass(30min);
    EXPECT_TRUE(call("site_ticket_close", { { "id", answered } }).ok);
    answers.keep("resolvedThread", value_of("site_ticket", { { "id", answered } }));
    answers.keep("deskWithResolved", value_of("site_support_desk"));

    let_site_time_pass(5min);
    answers.keep("replied",
        value_of("site_ticket_reply", { { "id", answered }, { "body", "It happened again today." } }));
    stand_in().seeded().support().hide(created["id"], 1);
    answers.keep("hiddenThread", value_of("site_ticket", { { "id", created["id"] } }));

    answers.keep(
        "missingThread", call("site_ticket", { { "id", "0f0f0f0f-0000-4000-8000-000000000999" } }).value);
    EXPECT_TRUE(answers.settle());
}

// The notice of the team's answer is dated when the answer was written.
TEST_F(SupportAnswers, TheNoticeOfAnAnswerIsDatedAtTheAnswer)
{
    sign_in();
    auto desk = value_of("site_support_desk");
    ASSERT_EQ(desk["tickets"].size(), 1u) << desk.dump();
    auto thread = value_of("site_ticket", { { "id", desk["tickets"][0]["id"] } });
    auto notices = value_of("site_notifications");
    std::optional<std::string> noticed;
    for (const auto& notice : notices["items"])
        if (notice["kind"] == "destek")
            noticed = notice["at"].get<std::string>();
    ASSERT_TRUE(noticed) << notices.dump();
    std::optional<std::int64_t> answered;
    for (const auto& message : thread["messages"])
        if (message["staff"] == true)
            answered = message["at"].get<std::int64_t>();
    ASSERT_TRUE(answered) << thread.dump();
    EXPECT_EQ(fakes::site_clock::milliseconds_of(*noticed), *answered) << *noticed << "\n" << thread.dump();
}

} // namespace
} // namespace quv::testing
