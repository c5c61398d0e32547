#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_people.h"

namespace quv::testing {
namespace {

// People in Community's tray, pressed after one's own profile, as a user gets
// there: account menu, the profile, Browse, Community, People. Whether People
// has a place in the tray or sits in its "More" menu depends on the window's
// width and the language; either way the press leaves the profile for the
// people directory. The window fills the screen: 1280x720 for one suite,
// 1920x1200 for the other.
class PeopleTray : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }

    void install_site_routes() override
    {
        people = std::make_unique<fakes::FakeSitePeople>(*site);
        people->add_person({ { "id", "u-bea-kaya" }, { "name", "Bea Kaya" }, { "handle", "bea" },
            { "can", { { "connect", true }, { "message", true } } }, { "connections", 0 } });
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        people.reset();
    }

    void leave_ones_own_profile_for_the_directory();

    std::unique_ptr<fakes::FakeSitePeople> people;
};

class PeopleTraySmallScreen : public PeopleTray { };
class PeopleTrayLargeScreen : public PeopleTray { };

struct Words {
    const char* language;
    const char* profile;
    const char* browse;
    const char* community;
    const char* people;
};

void PeopleTray::leave_ones_own_profile_for_the_directory()
{
    start_signed_in();
    const int width = session->execute("return screen.width;").get<int>();
    const int height = session->execute("return screen.height;").get<int>();
    const Words english { "en", "Your profile", "Browse", "Community", "People" };
    const Words turkish { "tr", "Profilin", "Göz at", "Topluluk", "Kişiler" };
    const std::string directory_heading
        = "document.querySelector('.people-area .community-head h1')?.textContent";
    for (const Words& words : { english, turkish })
        for (const std::string theme : { "light", "dark" }) {
            const std::string where
                = std::to_string(width) + "x" + std::to_string(height) + " " + words.language + " " + theme;
            ASSERT_TRUE(resize_window(width, height))
                << where << ": "
                << session->execute("return [innerWidth, innerHeight, outerWidth, outerHeight, screen.width, "
                                    "screen.height];");
            ASSERT_TRUE(show_page_in(theme, words.language)) << where;
            ASSERT_TRUE(open_account_menu_item(words.profile)) << where;
            // One's own profile shows in place of the directory, without its heading.
            ASSERT_TRUE(wait_for(
                "return !!document.querySelector('.people-area') && " + directory_heading + " === undefined;",
                150))
                << where << "\n"
                << main_text();
            ASSERT_TRUE(open_tab(words.browse)) << where;
            ASSERT_TRUE(open_tab(words.community)) << where;
            ASSERT_TRUE(wait_for("return !!document.querySelector('.people-area');", 150)) << where;
            // The tray's People, or the More menu's button that reads People: the one a user presses.
            const std::string people_button = element_with_text(".tray button.tray-item", words.people);
            ASSERT_TRUE(wait_for("return " + people_button + " !== undefined;", 100)) << where;
            const bool in_menu
                = session->execute("return " + people_button + ".hasAttribute('aria-haspopup');") == true;
            session->execute(people_button + ".click();");
            EXPECT_TRUE(wait_for("return " + directory_heading + " === '" + words.people + "';", 150))
                << where << (in_menu ? ", People in the More menu" : ", People in the tray") << "\n"
                << main_text();
            save_screenshot(
                std::string("people-tray-") + std::to_string(width) + "-" + words.language + "-" + theme);
            session->execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', "
                             "bubbles: true}));");
        }
}

TEST_F(PeopleTraySmallScreen, people_in_the_tray_leaves_ones_own_profile_for_the_directory)
{
    leave_ones_own_profile_for_the_directory();
}

TEST_F(PeopleTrayLargeScreen, people_in_the_tray_leaves_ones_own_profile_for_the_directory)
{
    leave_ones_own_profile_for_the_directory();
}

} // namespace
} // namespace quv::testing
