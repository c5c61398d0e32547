// What another person's profile tells the account: its relation to them,
// whoever they are (the site's team included), and none before it signs
// in; and the team's announcement in the official news, which opens the
// team's profile at the post it is.

#include <algorithm>

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using PeopleAnswers = StandInApplication;

TEST_F(PeopleAnswers, AProfileTellsTheViewerTheirRelationAndTheTeamsHoldsItsAnnouncement)
{
    auto answers = answer_file("people");
    auto signed_out = value_of("site_people_profile", { { "key", "quv" } });
    EXPECT_EQ(signed_out["rel"], nullptr) << signed_out.dump();
    answers.keep("teamProfileSignedOut", signed_out);

    sign_in();
    auto team = value_of("site_people_profile", { { "key", "quv" } });
    EXPECT_TRUE(team["staff"].get<bool>()) << team.dump();
    EXPECT_EQ(team["rel"].dump(), R"({"state":"none","mine":null})");
    // The team takes no connection requests nor messages.
    EXPECT_EQ(team["can"], nullptr) << team.dump();
    answers.keep("teamProfile", team);
    // Bea and the account are connected (they have a conversation); Cem is a
    // stranger, whom the account then mutes.
    EXPECT_EQ(value_of("site_people_profile", { { "key", "bea" } })["rel"]["state"], "on");
    EXPECT_EQ(value_of("site_people_profile", { { "key", "cem" } })["rel"]["state"], "none");
    value_of("site_people_block", { { "user", "u-cem-arslan" }, { "kind", "sessiz" } });
    auto muted = value_of("site_people_profile", { { "key", "cem" } });
    EXPECT_EQ(muted["rel"].dump(), R"({"state":"none","mine":"sessiz"})");
    value_of("site_people_block", { { "user", "u-cem-arslan" }, { "kind", nullptr } });
    answers.keep("strangerProfile", value_of("site_people_profile", { { "key", "cem" } }));

    // The announcement "Open the post" leads to is on its author's profile.
    auto news = value_of("site_official_news", { { "page", 1 } });
    auto announcement = std::find_if(
        news["items"].begin(), news["items"].end(), [](const nlohmann::json& item) { return item["kind"] == "duyuru"; });
    ASSERT_NE(announcement, news["items"].end()) << news.dump();
    EXPECT_EQ((*announcement)["author"]["handle"], team["handle"]) << announcement->dump();
    const auto& posts = team["activity"]["posts"];
    ASSERT_EQ(posts.size(), 1u) << team.dump();
    for (const char* key : { "id", "body", "at" })
        EXPECT_EQ(posts[0][key], (*announcement)[key]) << key << " of " << posts[0].dump();
    answers.keep("officialNews", news);
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
