// What the account's own views show of the site's answers, in the window
// against the stand-in: the support desk's dates, the dashboard's lists after
// posting in the same run, and the profile after a save. Each view is kept as
// a picture in both themes and both languages.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_people.h"
#include "fakes/site/fake_site_support.h"
#include "fakes/site/fake_site_topics.h"

namespace quv::testing {
namespace {

struct Dress {
    std::string theme;
    std::string language;
};
const Dress dresses[] = { { "light", "en" }, { "dark", "en" }, { "light", "tr" }, { "dark", "tr" } };

class AccountAnswers : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }
    void install_site_routes() override
    {
        people = std::make_unique<fakes::FakeSitePeople>(*site);
        support = std::make_unique<fakes::FakeSiteSupport>(*site);
        topics = std::make_unique<fakes::FakeSiteTopics>(*site);
        market = std::make_unique<fakes::FakeSiteMarket>(*site);
        // The catalog row the site keeps for the one skill the showcase offers.
        site->describe_skills([](const std::string& slug) {
            // A slug other than this one gets a null JSON value instead of a row. The title
            // differs from the slug on purpose: the showcase check can then tell a looked-up name
            // from a slug printed as it is.
            return slug == "ccsinfo-claude-code-session-inspector" ? nlohmann::json { { "slug", slug },
                { "type", "skill" }, { "title", "CCSInfo session inspector" },
                { "description", "Reads Claude Code sessions." }, { "agents", { "claude" } } }
                                                                   : nlohmann::json();
        });
    }
    void TearDown() override
    {
        // The base teardown comes first, while the fakes still exist, so nothing that runs during
        // it can meet a destroyed fake.
        DesktopFixture::TearDown();
        people.reset();
        support.reset();
        topics.reset();
        market.reset();
    }

    // Any language but "tr" falls back to the English text. The result is one of the two pointers
    // passed in, so callers hand over string literals.
    const char* label(const char* en, const char* tr) const { return language == "tr" ? tr : en; }

    // Shows the page dressed so, remembering the language for the labels.
    bool dress(const Dress& next)
    {
        // Set before the page is switched, so it has changed even when the switch fails; callers
        // assert on the result and stop there.
        language = next.language;
        return show_page_in(next.theme, next.language);
    }

    // Picks a section of the dashboard by its tab, whose text also holds a count.
    bool open_section(const std::string& name)
    {
        // A prefix match lets "My comments" find a tab reading "My comments 1". Dumping the name
        // as JSON yields a quoted and escaped script string, so quotes or Turkish letters in it
        // cannot break the script.
        const std::string tab = "[...document.querySelectorAll('.account-tabs [role=tab]')].find(e => "
                                "e.textContent.trim().startsWith("
            + nlohmann::json(name).dump() + "))";
        // While the tab is not rendered, the click does nothing and the condition compares
        // undefined with 'true', so the attempt simply counts as not done yet.
        return act_until(tab + "?.click();", "return " + tab + "?.getAttribute('aria-selected') === 'true';");
    }

    // The texts under `css` that name 1970 or not this year, as a time read in
    // the wrong unit does; empty when every one names this year.
    std::string wrong_years(const std::string& css)
    {
        // An absent view yields 'none shown', so it cannot pass as an empty list of faults. With a
        // page clock in 2026, a row naming 2026 is dropped from the result, while one naming 1970
        // or 2025 is kept. The selector sits inside single quotes and must not contain any.
        auto found = session->execute("const rows = [...document.querySelectorAll('" + css
            + "')].map(e => e.textContent);"
              " const year = String(new Date().getFullYear());"
              " return rows.length === 0 ? 'none shown' : rows.filter(t => t.includes('1970') || "
              "!t.includes(year))"
              ".join(' | ');");
        // A result that is not a string is dumped, null becoming "null", so it still differs from
        // the empty string that means success.
        return found.is_string() ? found.get<std::string>() : found.dump();
    }

    std::unique_ptr<fakes::FakeSitePeople> people;
    std::unique_ptr<fakes::FakeSiteSupport> support;
    std::unique_ptr<fakes::FakeSiteTopics> topics;
    std::unique_ptr<fakes::FakeSiteMarket> market;
    std::string language = "en";
};

TEST_F(AccountAnswers, support_requests_show_the_day_they_were_made)
{
    support->open({ { "kind", "sorun" }, { "subject", "Install stuck at download" },
        { "body", "The install of the pdf skill stops at the download." }, { "public", false } });
    // The answer goes to the newest request, so the request has to be opened first.
    support->answer_newest("Thanks for telling us: it was a slow mirror, fixed since.");
    start_signed_in();
    for (const auto& next : dresses) {
        ASSERT_TRUE(dress(next));
        // The previous round ended inside the thread, so the list is reached through the menu
        // again.
        ASSERT_TRUE(open_account_menu_item(label("Help & support", "Yardım ve destek")));
        ASSERT_TRUE(wait_for("return !!document.querySelector('.support-row');", 300)) << main_text();
        EXPECT_EQ(wrong_years(".support-row-meta"), "") << main_text();
        save_screenshot("account-support-desk-" + next.theme + "-" + next.language);

        ASSERT_TRUE(click_text_until(".support-row", "Install stuck at download",
            "return !!document.querySelector('.support-thread .support-message');", false))
            << main_text();
        // Narrowed to the thread's head, so a date in a list row cannot stand in for the one
        // checked here.
        EXPECT_EQ(wrong_years(".support-thread-head .support-row-meta"), "") << main_text();
        save_screenshot("account-support-thread-" + next.theme + "-" + next.language);
    }
}

TEST_F(AccountAnswers, the_dashboard_lists_what_was_posted_since_it_was_last_open)
{
    start_signed_in();
    ASSERT_TRUE(open_account_menu_item("Dashboard"));
    ASSERT_TRUE(open_section("Topics I opened"));
    // Seeing the empty state proves the list was loaded before the topic existed; without it, a
    // first load after posting would also satisfy the later checks.
    ASSERT_TRUE(main_shows("You have not opened a topic yet", 300)) << main_text();

    // Posted while another view shows; the dashboard stays mounted meanwhile.
    ASSERT_TRUE(open_tab("Browse"));
    auto topic = reply_of("site_topic_create",
        "{topic: {channel: 'yardim', title: 'How do I pin a skill to a commit?', body: 'Asked from the "
        "window.',"
        " skill: null}}");
    // Fatal, because the id read next comes from this reply.
    ASSERT_EQ(topic["ok"], true) << topic;
    const std::string id = topic["value"]["id"];
    // The comment is tied to the new topic by its id: an id of "7" would give the target 'konu:7'.
    auto comment = reply_of("site_comment_create",
        "{comment: {target: 'konu:" + id
            + "', text: 'Found it: the pin is on the item page.', kind: 'Yorum',"
              " parent: null}}");
    ASSERT_EQ(comment["ok"], true) << comment;

    ASSERT_TRUE(open_account_menu_item("Dashboard"));
    // Not fatal, so the comments section is still checked when the topic is missing.
    EXPECT_TRUE(main_shows("How do I pin a skill to a commit?", 300)) << main_text();
    ASSERT_TRUE(open_section("My comments"));
    EXPECT_TRUE(main_shows("Found it: the pin is on the item page.", 300)) << main_text();

    for (const auto& next : dresses) {
        ASSERT_TRUE(dress(next));
        ASSERT_TRUE(open_account_menu_item(label("Dashboard", "Panel")));
        ASSERT_TRUE(open_section(label("Topics I opened", "Açtığım konular")));
        ASSERT_TRUE(main_shows("How do I pin a skill to a commit?", 300)) << main_text();
        save_screenshot("account-dashboard-topics-" + next.theme + "-" + next.language);
    }
}

TEST_F(AccountAnswers, saving_the_profile_keeps_it_open_and_the_showcase_names_its_skills)
{
    start_signed_in();
    // Shelved before the editor opens, since the showcase offers what is on the shelf. The part
    // after the colon is the slug the site describes.
    auto shelved = reply_of("site_shelf_add", "{skill: 'quv-live:ccsinfo-claude-code-session-inspector'}");
    ASSERT_EQ(shelved["ok"], true) << shelved;
    ASSERT_TRUE(open_account_menu_item("Your profile"));
    ASSERT_TRUE(click_text_until("button", "Edit profile",
        "return !!document.querySelector('main')?.innerText.includes('Save handle');"))
        << main_text();
    ASSERT_TRUE(type_into("#profile-edit-motto", "Reviews skills for a living"));
    // The editor is recognised by its 'Save handle' text, so that text going away shows that the
    // save closed it.
    ASSERT_TRUE(click_text_until(
        "button", "Save", "return !document.querySelector('main')?.innerText.includes('Save handle');"))
        << main_text();
    ASSERT_TRUE(main_shows("Reviews skills for a living", 300)) << main_text();
    // Checked after the saved motto has appeared; on a page not yet drawn, the absence of this
    // notice would prove nothing.
    EXPECT_FALSE(main_shows("Your profile is visible only to you", 10)) << main_text();
    EXPECT_TRUE(main_shows("Copy link", 10)) << main_text();

    // The showcase offers the shelf's skill by the name the site keeps for it.
    ASSERT_TRUE(click_text_until(
        "button", "Edit profile", "return !!document.querySelector('.profile-edit-pins strong');"))
        << main_text();
    EXPECT_EQ(session->execute("return document.querySelector('.profile-edit-pins strong').textContent;"),
        "CCSInfo session inspector");

    for (const auto& next : dresses) {
        ASSERT_TRUE(dress(next));
        ASSERT_TRUE(open_account_menu_item(label("Your profile", "Profilin")));
        // The motto is the user's own text, so it is expected unchanged in both languages.
        ASSERT_TRUE(main_shows("Reviews skills for a living", 300)) << main_text();
        save_screenshot("account-profile-saved-" + next.theme + "-" + next.language);
        ASSERT_TRUE(click_text_until("button", label("Edit profile", "Profili düzenle"),
            std::string("return !!document.querySelector('main')?.innerText.includes('")
                + label("Save handle", "Kullanıcı adını kaydet") + "');"));
        // Scrolling happens in the same script that reports success, so the showcase is in view
        // when the screenshot is taken.
        ASSERT_TRUE(wait_for("const pins = document.querySelector('.profile-edit-pins');"
                             " pins?.scrollIntoView(); return !!pins;"));
        save_screenshot("account-profile-editor-" + next.theme + "-" + next.language);
        ASSERT_TRUE(open_account_menu_item(label("Settings", "Ayarlar")));
        // Every poll scrolls again, so the section is brought back into view if content loading
        // above it pushes it down before its radios appear.
        ASSERT_TRUE(wait_for(
            "const p = document.getElementById('settings-privacy');"
            " if (p) p.scrollIntoView(); return !!p?.querySelector('[role=radio], input[type=radio]');",
            300))
            << main_text();
        save_screenshot("account-privacy-" + next.theme + "-" + next.language);
    }
}

} // namespace
} // namespace quv::testing
