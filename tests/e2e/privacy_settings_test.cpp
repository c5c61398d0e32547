/*
 * Drives the privacy section of the settings page in the desktop app and checks which patches
 * reach the loopback site. The fixture puts a fake people service on the site before the driver
 * starts, and the test flips switches in the page, then reads back the patches the fake recorded.
 * Each change has to be settled before the next, since the patches are compared by position.
 */
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_people.h"

namespace quv::testing {
namespace {

class PrivacySettings : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    void install_site_routes() override { people = std::make_unique<fakes::FakeSitePeople>(*site); }
    void TearDown() override
    {
        // The fake was built on the site, so it is kept until the base teardown has run.
        DesktopFixture::TearDown();
        people.reset();
    }

    // Turns the switch with this spoken name inside the privacy section on or
    // off; it toggles, so it is clicked only while it is not as asked.
    void set_switch(const std::string& name, bool on)
    {
        const std::string find
            = "const s = document.querySelector('#settings-privacy [role=\"switch\"][aria-label=\"" + name
            + "\"]');";
        // With no switch on the page yet, s?. gives undefined, which equals neither value, so the
        // helper keeps polling.
        const std::string as_asked
            = std::string("s?.getAttribute('aria-checked') === '") + (on ? "true" : "false") + "'";
        ASSERT_TRUE(act_until(
            find + " if (s && !s.disabled && !(" + as_asked + ")) { s.scrollIntoView(); s.click(); }",
            find + " return " + as_asked + ";"))
            << session->execute("return document.getElementById('settings-privacy')?.innerText;");
    }

    std::unique_ptr<fakes::FakeSitePeople> people;
};

TEST_F(PrivacySettings, turning_an_app_notification_off_sends_its_mail_bit_in_the_same_patch)
{
    start_signed_in();
    ASSERT_TRUE(open_account_menu_item("Settings"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('#settings-privacy table');", 300))
        << session->execute("return document.getElementById('settings-privacy')?.innerText;");

    // An ASSERT inside set_switch only returns from the helper; this wrapper makes the test stop
    // too.
    ASSERT_NO_FATAL_FAILURE(set_switch("New message by email", true));
    // The second change goes out only once the site has the first, so the two arrive in order.
    for (int i = 0; i < 300 && people->settings_patches().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The site holding the patch does not mean the page has finished saving. A missing status
    // element counts as finished.
    ASSERT_TRUE(
        wait_for("return document.querySelector('#settings-privacy [aria-label=\"New message by email\"]')"
                 "?.getAttribute('aria-checked') === 'true' && !document.querySelector('#settings-privacy "
                 ".privacy-status')?.textContent.includes('Saving');",
            150));
    ASSERT_NO_FATAL_FAILURE(set_switch("New message in the app", false));
    ASSERT_TRUE(
        wait_for("return document.querySelector('#settings-privacy [aria-label=\"New message by email\"]')"
                 "?.disabled === true;"));
    for (int i = 0; i < 300 && people->settings_patches().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto patches = people->settings_patches();
    // Fatal, because both entries are indexed below.
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_EQ(patches[0], nlohmann::json({ { "notify_mail", 4 } }));
    // Both masks lose the same bit, 4: 123 is 127 - 4, and mail goes from 4 to 0.
    EXPECT_EQ(patches[1], nlohmann::json({ { "notify_app", 123 }, { "notify_mail", 0 } }));
    save_screenshot("privacy-new-message-off");
}

} // namespace
} // namespace quv::testing
