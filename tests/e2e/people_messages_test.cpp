#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_market.h"
#include "fakes/site/fake_site_people.h"
#include "fakes/site/fake_site_support.h"

namespace quv::testing {
namespace {

// People, direct messages and support against the loopback site, signed in
// as Ada (u1): a connection request, a first message refused for its link,
// a reply the site writes while the conversation is open, Undo, and a
// support request whose answer arrives as a notification.
class PeopleMessages : public DesktopFixture {
protected:
    void before_driver_starts() override { serve_site(); }

    void install_site_routes() override
    {
        people = std::make_unique<fakes::FakeSitePeople>(*site);
        people->use_clock_times();
        people->add_person({ { "id", "u-bea-kaya" }, { "name", "Bea Kaya" }, { "handle", "bea" },
            { "can", { { "connect", true }, { "message", true } } }, { "rel", { { "state", "none" }, { "mine", nullptr } } },
            { "connections", 0 } });
        support = std::make_unique<fakes::FakeSiteSupport>(*site);
        market = std::make_unique<fakes::FakeSiteMarket>(*site);
        // The desk numbers its tickets, so the answer to the first one is known ahead.
        market->add_notification({ { "id", 9 }, { "kind", "destek" }, { "text", "QUV ekibi #D-1 kaydını yanıtladı." },
            { "link", std::string("/c/destek?kayit=") + first_ticket }, { "at", "2026-12-13T12:00:00Z" } });
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        people.reset();
        support.reset();
        market.reset();
    }

    // Types into a field as React sees it, then presses Enter in it.
    void type_and_enter(const std::string& selector, const std::string& text)
    {
        session->execute("const f = document.querySelector('" + selector
            + "'); const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;"
              "set.call(f, '"
            + text
            + "'); f.dispatchEvent(new Event('input', {bubbles: true}));"
              "f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));");
    }

    // Sets a field's value as React sees it.
    void fill(const std::string& selector, const std::string& type, const std::string& text)
    {
        session->execute("const f = document.querySelector('" + selector + "'); Object.getOwnPropertyDescriptor(" + type
            + ".prototype, 'value').set.call(f, '" + text + "'); f.dispatchEvent(new Event('input', {bubbles: true}));");
    }

    bool page_shows(const std::string& text, int tries = 150)
    {
        return wait_for("return document.querySelector('main')?.innerText.includes('" + text + "') === true;", tries);
    }

    static constexpr const char* first_ticket = "00000000-0000-4000-8000-000000000001";
    std::unique_ptr<fakes::FakeSitePeople> people;
    std::unique_ptr<fakes::FakeSiteSupport> support;
    std::unique_ptr<fakes::FakeSiteMarket> market;
};

TEST_F(PeopleMessages, connect_write_get_a_reply_undo_and_follow_a_support_answer)
{
    start_signed_in();
    ASSERT_TRUE(open_account_menu_item("People"));
    ASSERT_TRUE(click_text(".people-row", "Bea Kaya", false)) << main_text();
    ASSERT_TRUE(click_text("button", "Connect")) << main_text();
    ASSERT_TRUE(page_shows("Request sent to Bea Kaya.")) << session->execute("return document.querySelector('main')?.innerText;");

    // A first message with a link to someone not connected never leaves the page.
    ASSERT_TRUE(click_text("button", "Message")) << main_text();
    ASSERT_TRUE(page_shows("You are not connected, so your first message goes to their requests."));
    ASSERT_TRUE(wait_for("return document.querySelector('.dm-composer textarea')?.disabled === false;"));
    type_and_enter(".dm-composer textarea", "see my work at site.dev");
    ASSERT_TRUE(page_shows("A first message to someone you are not connected with cannot contain links."));
    EXPECT_FALSE(people->write("u-bea-kaya", "u1", "nothing to answer yet"));

    // A clean one opens the conversation; the site's reply arrives while it is open.
    type_and_enter(".dm-composer textarea", "Hello Bea");
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.dm-message[data-mine] .dm-text')].some(e => e.textContent === 'Hello Bea');", 150))
        << session->execute("return document.querySelector('main')?.innerText;");
    ASSERT_TRUE(people->write("u-bea-kaya", "u1", "Hi Ada, nice to meet you"));
    ASSERT_TRUE(page_shows("Hi Ada, nice to meet you", 120)) << session->execute("return document.querySelector('main')?.innerText;");

    // Undo takes one's own message back.
    session->execute("document.querySelector('.dm-message[data-mine] button[aria-label=\"Take back this message\"]').click();");
    ASSERT_TRUE(wait_for("return ![...document.querySelectorAll('.dm-message .dm-text')].some(e => e.textContent === 'Hello Bea');", 100));
    save_screenshot("people-messages-conversation");

    // Support: a card number is refused before sending; a clean request is sent and answered.
    ASSERT_TRUE(open_account_menu_item("Help & support"));
    ASSERT_TRUE(click_text("button", "New request")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.getElementById('support-message');"));
    session->execute("document.querySelector('input[name=\"support-kind\"]').click();");
    fill("#support-subject", "HTMLInputElement", "Install fails");
    fill("#support-message", "HTMLTextAreaElement", "My card 4111 1111 1111 1111 was charged but the install stops.");
    ASSERT_TRUE(click_text("button", "Send request")) << main_text();
    ASSERT_TRUE(page_shows("This looks like a card number.")) << session->execute("return document.querySelector('main')?.innerText;");
    EXPECT_TRUE(support->bodies().empty());
    fill("#support-message", "HTMLTextAreaElement", "The install stops at the download step every time.");
    ASSERT_TRUE(click_text("button", "Send request")) << main_text();
    ASSERT_TRUE(wait_for("return document.querySelector('main')?.innerText.includes('Install fails') === true;", 150));
    ASSERT_EQ(support->bodies().size(), 1u);
    ASSERT_EQ(support->answer_newest("Thanks, a fix is on its way."), first_ticket);

    // The answer's notification opens that thread.
    ASSERT_TRUE(open_tab("Browse"));
    ASSERT_TRUE(wait_for("const bell = document.querySelector('.utility-bell'); if (!bell) return false;"
                         " if (bell.getAttribute('aria-expanded') !== 'true') bell.click();"
                         " return [...document.querySelectorAll('.inbox-row')].some(r => r.textContent.includes('The QUV team replied to #D-1.'));",
        150))
        << session->execute("return document.querySelector('.inbox')?.innerText ?? 'no inbox';");
    session->execute("[...document.querySelectorAll('.inbox-row')].find(r => r.textContent.includes('The QUV team replied to #D-1.')).click();");
    ASSERT_TRUE(page_shows("Thanks, a fix is on its way.")) << session->execute("return document.querySelector('main')?.innerText;");
    save_screenshot("people-support-answer");
}

} // namespace
} // namespace quv::testing
