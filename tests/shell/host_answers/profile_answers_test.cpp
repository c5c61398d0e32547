// What one's own profile, its editor and the privacy section read: the
// profile as read and as a save answers it, the shelf the showcase offers,
// the profile once a favourite is pinned, another person's profile and the
// privacy settings, open and closed.

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {
namespace {

using ProfileAnswers = StandInApplication;

TEST_F(ProfileAnswers, ProfileEditorAndPrivacy)
{
    auto answers = answer_file("profile");
    sign_in();
    answers.keep("ownProfile", value_of("site_people_profile", { { "key", nullptr } }));
    answers.keep("savedProfile",
        value_of("site_people_profile_update",
            { { "edit",
                { { "motto", "Trying every agent there is." }, { "mate", "claude" },
                    { "bio", "I write skills for document work." },
                    { "links", { "https://example.com/ada" } }, { "agents", { "claude", "codex" } } } } }));
    answers.keep("otherProfile", value_of("site_people_profile", { { "key", "bea" } }));

    // Two skills of the live catalog saved to the shelf, as starring them in
    // Browse does once signed in; the showcase offers the shelf.
    // Skills whose names differ from their slugs, so that a slug shown in
    // place of a name stands out.
    std::vector<std::string> slugs;
    for (const auto& served : stand_in().catalog().items())
        if (slugs.size() < 2 && served.item.name != served.slug)
            slugs.push_back(served.slug);
    ASSERT_EQ(slugs.size(), 2u);
    for (const auto& slug : slugs)
        value_of("site_shelf_add", { { "skill", "quv-live:" + slug } });
    answers.keep("shelf", value_of("site_shelf"));
    answers.keep(
        "pinned", value_of("site_people_pin", { { "skill", "quv-live:" + slugs[0] }, { "on", true } }));
    answers.keep("profileWithPick", value_of("site_people_profile", { { "key", nullptr } }));

    answers.keep("settings", value_of("site_people_settings"));
    answers.keep("settingsClosed",
        value_of("site_people_settings_update", { { "patch", { { "profile_public", 0 } } } }));
    answers.keep("closedProfile", value_of("site_people_profile", { { "key", nullptr } }));
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
