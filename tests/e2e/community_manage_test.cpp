#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "e2e/test_pictures.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_topics.h"

namespace quv::testing {
namespace {

// An open community the signed-in account (u1, Ada) owns, with one plain
// member, Bora, who can be made a moderator.
class CommunityManageFlow : public DesktopFixture {
protected:
    void install_site_routes() override
    {
        communities.emplace(*site);
        topics.emplace(*site);
        communities->add(fakes::owned_community());
    }

    void before_driver_starts() override { serve_site(); }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        topics.reset();
        communities.reset();
    }

    bool shows(const std::string& css, const std::string& text, int tries = 300)
    {
        return wait_for("return [...document.querySelectorAll('" + css
                + "')].some(e => e.textContent.includes('" + text + "'));",
            tries);
    }

    std::optional<fakes::FakeSiteCommunities> communities;
    std::optional<fakes::FakeSiteTopics> topics;
};

TEST_F(CommunityManageFlow, OwnerEditsRulesUploadsAvatarPromotesAndReadsTheLog)
{
    start_signed_in();
    ASSERT_TRUE(open_tab("Community"));
    // Communities, then the card: each clicked again until the next view shows.
    ASSERT_TRUE(wait_for(
        "if (document.querySelector('.community-page h2')?.textContent === 'Rust people') return true;"
        " const card = [...document.querySelectorAll('.community-card-open')]"
        "   .find(e => e.textContent.includes('Rust people'));"
        " if (card) { card.click(); return false; }"
        " [...document.querySelectorAll('.tray button.tray-item')]"
        "   .find(e => e.textContent.trim() === 'Communities')?.click();"
        " return false;",
        300))
        << main_text();
    ASSERT_TRUE(select_option("[role=tab]", "Manage")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('.manage-panel form.manage-details');", 300))
        << main_text();

    // Only the rules change, so only the rules are sent.
    const std::string rules = "form.manage-details textarea[rows=\"5\"]";
    ASSERT_TRUE(type_into(rules, "Be kind. No spam."));
    // Saved once: pressed again only while the form is still free and unsaved.
    const std::string saved
        = "document.querySelector('form.manage-details .manage-note')?.textContent === 'Changes saved.'";
    ASSERT_TRUE(click_text_until("form.manage-details button[type=submit]", "Save changes",
        "return " + saved + " || "
            + element_with_text("form.manage-details button[type=submit]", "Save changes")
            + " === undefined;",
        true, 30))
        << main_text();
    ASSERT_TRUE(wait_for("return " + saved + ";", 300)) << main_text();
    EXPECT_EQ(communities->edits(), std::vector<std::string> { R"({"rules":"Be kind. No spam."})" });

    // A 4000 × 3000 photo chosen as the avatar reaches the site as its 512 × 512 centre, within 200 KiB.
    auto photo = home / "sky.png";
    std::ofstream(photo, std::ios::binary) << png_photo(4000, 3000);
    ASSERT_LT(std::filesystem::file_size(photo), 20'971'520u);
    ASSERT_TRUE(wait_for("return !!document.querySelector('input[data-picture-input=\"avatar\"]');", 100));
    session->send_keys(session->find_element("input[data-picture-input=\"avatar\"]"), photo.string());
    ASSERT_TRUE(shows(".manage-picture[data-kind=\"avatar\"] [role=status]", "Saved.", 1200)) << main_text();
    auto avatar = communities->community("c1").value("avatar", nlohmann::json());
    ASSERT_TRUE(avatar.is_string()) << communities->community("c1").dump();
    auto bytes = communities->picture(avatar.get<std::string>());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_LE(bytes->size(), 204'800u);
    auto size = picture_size(*bytes);
    ASSERT_TRUE(size.has_value()) << "not a PNG, JPEG or WebP: " << bytes->substr(0, 16);
    EXPECT_EQ(size->width, 512);
    EXPECT_EQ(size->height, 512);

    // Bora becomes a moderator through the actions menu of his row in the member list; the moderator
    // team shows him once the promotion is done, and he gets the pictures permission on top of the
    // first four there. The menu item is picked again only after a pause, so a slow answer does not
    // send the promotion twice.
    ASSERT_TRUE(select_option(".manage-switch [role=radio]", "Members")) << main_text();
    ASSERT_TRUE(select_option("[role=radiogroup][aria-label=List] [role=radio]", "Members")) << main_text();
    ASSERT_TRUE(act_until(
        "const row = document.querySelector('li[data-member=\"bora\"]');"
        " if (!row || row.querySelector('.community-role')) return;"
        " const item = [...document.querySelectorAll('[role=menu] [role=menuitem]')]"
        "   .find(e => e.textContent.trim() === 'Make moderator');"
        " if (item) { item.click(); return; }"
        " const open = row.querySelector('button[aria-label=\"Actions for Bora\"]');"
        " if (open && !open.disabled && open.getAttribute('aria-expanded') !== 'true') open.click();",
        "return !!document.querySelector('section[aria-label=\"Moderators\"] li[data-moderator=\"bora\"]');",
        300, 20))
        << main_text();
    const std::string box
        = "[...document.querySelectorAll('li[data-moderator=\"bora\"] label.manage-permission')]"
          ".find(l => l.textContent.includes('About, rules and pictures'))?.querySelector('input')";
    // The box toggles: it is clicked only while unchecked and free, and again only after a pause.
    ASSERT_TRUE(act_until("const details = document.querySelector('li[data-moderator=\"bora\"] details');"
                          " if (!details) return; details.open = true;"
                          " const box = "
            + box + "; if (box && !box.checked && !box.disabled) box.click();",
        "const box = " + box
            + "; const note = document.querySelector('li[data-moderator=\"bora\"] .manage-note');"
              " return !!box?.checked && note?.textContent === 'Saved';",
        300, 30))
        << main_text();
    EXPECT_EQ(communities->member_actions(),
        (std::vector<std::string> { R"({"action":"rol","role":"yonetici","user":"bora"})",
            R"({"action":"izin","perms":31,"user":"bora"})" }));
    save_screenshot("community-manage-members");

    // The owner's log lists both changes.
    ASSERT_TRUE(select_option(".manage-switch [role=radio]", "Log")) << main_text();
    ASSERT_TRUE(shows(".manage-panel", "made a moderator: Bora")) << main_text();
    ASSERT_TRUE(shows(".manage-panel", "changed moderator permissions: Bora")) << main_text();
    save_screenshot("community-manage-log");
}

} // namespace
} // namespace quv::testing
