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
            { "can", { { "connect", true }, { "message", true } } }, { "connections", 0 } });
        support = std::make_unique<fakes::FakeSiteSupport>(*site);
        market = std::make_unique<fakes::FakeSiteMarket>(*site);
        // The desk numbers its tickets, so the answer to the first one is known ahead.
        market->add_notification({ { "id", 9 }, { "kind", "destek" },
            { "text", "QUV ekibi #D-1 kaydını yanıtladı." },
            { "link", std::string("/c/destek?kayit=") + first_ticket }, { "at", "2026-12-13T12:00:00Z" } });
    }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        people.reset();
        support.reset();
        market.reset();
    }

    // Sets a field as React sees it, then presses Enter in it.
    void fill_and_enter(const std::string& selector, const std::string& text)
    {
        fill(selector, text);
        session->execute("document.querySelector('" + selector
            + "').dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));");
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
    const std::string connect = element_with_text("button", "Connect");
    ASSERT_TRUE(click_text_until(".people-row", "Bea Kaya", "return " + connect + " !== undefined;", false))
        << main_text();
    // Pressed again only while the button is still free and nothing was sent.
    ASSERT_TRUE(click_text_until("button", "Connect",
        "return " + connect
            + " === undefined || document.querySelector('main').innerText.includes('Request sent to Bea "
              "Kaya.');",
        true, 30))
        << main_text();
    ASSERT_TRUE(main_shows("Request sent to Bea Kaya.")) << main_text();

    // A first message with a link to someone not connected never leaves the page.
    ASSERT_TRUE(click_text_until("button", "Message", "return !!document.querySelector('.dm-composer');"))
        << main_text();
    ASSERT_TRUE(main_shows("You are not connected, so your first message goes to their requests."));
    ASSERT_TRUE(wait_for("return document.querySelector('.dm-composer textarea')?.disabled === false;", 150));
    fill_and_enter(".dm-composer textarea", "see my work at site.dev");
    ASSERT_TRUE(main_shows("A first message to someone you are not connected with cannot contain links."));
    EXPECT_FALSE(people->write("u-bea-kaya", "u1", "nothing to answer yet"));

    // A clean one opens the conversation; the site's reply arrives while it is open.
    fill_and_enter(".dm-composer textarea", "Hello Bea");
    const std::string mine = "[...document.querySelectorAll('.dm-message[data-mine] .dm-text')].some(e => "
                             "e.textContent === 'Hello Bea')";
    ASSERT_TRUE(wait_for("return " + mine + ";", 150)) << main_text();
    // Until Bea accepts, nothing more can be written, and the page says why.
    ASSERT_TRUE(main_shows("Your request has not been accepted yet. You can keep writing once it is.")) << main_text();
    EXPECT_EQ(session->execute("return !!document.querySelector('.dm-composer');"), nlohmann::json(false));
    ASSERT_TRUE(people->write("u-bea-kaya", "u1", "Hi Ada, nice to meet you"));
    ASSERT_TRUE(main_shows("Hi Ada, nice to meet you")) << main_text();
    // Her answer accepted it: the composer is back.
    ASSERT_TRUE(wait_for("return !!document.querySelector('.dm-composer');", 150)) << main_text();

    // Undo takes one's own message back.
    ASSERT_TRUE(act_until("document.querySelector('.dm-message[data-mine] button[aria-label=\"Take back this "
                          "message\"]')?.click();",
        "return !" + mine + ";", 300, 30))
        << main_text();
    save_screenshot("people-messages-conversation");

    // Support: a card number is refused before sending; a clean request is sent and answered.
    ASSERT_TRUE(open_account_menu_item("Help & support"));
    ASSERT_TRUE(
        click_text_until("button", "New request", "return !!document.getElementById('support-message');"))
        << main_text();
    ASSERT_TRUE(act_until("document.querySelector('input[name=\"support-kind\"]')?.click();",
        "return document.querySelector('input[name=\"support-kind\"]')?.checked === true;"));
    fill("#support-subject", "Install fails");
    fill("#support-message", "My card 4111 1111 1111 1111 was charged but the install stops.");
    ASSERT_TRUE(click_text_until("button", "Send request",
        "return document.querySelector('main').innerText.includes('This looks like a card number.');"))
        << main_text();
    EXPECT_TRUE(support->bodies().empty());
    fill("#support-message", "The install stops at the download step every time.");
    // Sent once: pressed again only while the request has neither gone out nor started to.
    ASSERT_TRUE(
        act_until([&] { session->execute(element_with_text("button", "Send request") + "?.click();"); },
            [&] {
                return !support->bodies().empty()
                    || session->execute(
                           "return " + element_with_text("button", "Send request") + " === undefined;")
                    == true;
            },
            300, 30))
        << main_text();
    ASSERT_TRUE(main_shows("Install fails")) << main_text();
    ASSERT_EQ(support->bodies().size(), 1u);
    ASSERT_EQ(support->answer_newest("Thanks, a fix is on its way."), first_ticket);

    // The answer's notification opens that thread.
    ASSERT_TRUE(open_tab("Browse"));
    const std::string answer = "The QUV team replied to #D-1.";
    ASSERT_TRUE(wait_for("const bell = document.querySelector('.utility-bell'); if (!bell) return false;"
                         " if (bell.getAttribute('aria-expanded') !== 'true') bell.click();"
                         " return "
            + element_with_text(".inbox-row", answer, false) + " !== undefined;",
        150))
        << session->execute("return document.querySelector('.inbox')?.innerText ?? 'no inbox';");
    // Choosing it closes the inbox.
    ASSERT_TRUE(click_text_until(".inbox-row", answer,
        "return " + element_with_text(".inbox-row", answer, false) + " === undefined;", false));
    ASSERT_TRUE(main_shows("Thanks, a fix is on its way.")) << main_text();
    save_screenshot("people-support-answer");
}

} // namespace
} // namespace quv::testing
