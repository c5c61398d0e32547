#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/desktop_fixture.h"
#include "fakes/site/fake_site_communities.h"
#include "fakes/site/fake_site_topics.h"

namespace quv::testing {
namespace {

// An open community on the loopback site, with a 30 s slow mode in its chat,
// founded by someone else; the signed-in account is not a member yet.
class CommunityFlow : public DesktopFixture {
protected:
    void install_site_routes() override
    {
        communities.emplace(*site);
        topics.emplace(*site);
        communities->add({ { "id", "c1" }, { "slug", "rust" }, { "name", "Rust people" },
            { "about", "Crabs" }, { "visibility", "acik" }, { "slow", 30 },
            { "owner", { { "id", "u9" }, { "name", "Bo" }, { "handle", "bo" } } },
            { "members", { { "u9", { { "state", "uye" }, { "role", "sahip" }, { "name", "Bo" } } } } } });
    }

    void before_driver_starts() override { serve_site(); }

    void TearDown() override
    {
        DesktopFixture::TearDown();
        topics.reset();
        communities.reset();
    }

    std::optional<fakes::FakeSiteCommunities> communities;
    std::optional<fakes::FakeSiteTopics> topics;
};

TEST_F(CommunityFlow, JoinPostVoteAndChatUnderSlowMode)
{
    start_signed_in();
    ASSERT_TRUE(open_tab("Community"));
    ASSERT_TRUE(open_tray_item("Communities"));
    ASSERT_TRUE(click_text_until(".community-card-open", "Rust people",
        "return !!document.querySelector('.community-actions');", false))
        << main_text();

    // Joining reloads the page as a member.
    ASSERT_TRUE(click_text_until(".community-actions button", "Join",
        "return !!document.querySelector('.community-actions button[aria-busy=true]')"
        " || document.querySelector('main').innerText.includes('Welcome to the community.');",
        true, 30))
        << main_text();
    ASSERT_TRUE(main_shows("Welcome to the community.")) << main_text();
    ASSERT_TRUE(main_shows("You are a member")) << main_text();

    // A topic posted from the page leads its board.
    const std::string title = "dialog[open] input[maxlength=\"160\"]";
    ASSERT_TRUE(click_text_until(
        ".community-topics > button", "New topic", "return !!document.querySelector('" + title + "');"))
        << main_text();
    ASSERT_TRUE(type_into(title, "Crates for tests"));
    ASSERT_TRUE(type_into("dialog[open] textarea", "Which crates do you use for tests?"));
    ASSERT_TRUE(click_text_until("dialog[open] button", "Post topic",
        "return !document.querySelector('" + title
            + "')"
              " || !!document.querySelector('dialog[open] button[aria-busy=true]');",
        true, 30));
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.community-row .community-title')]"
                         ".some(e => e.textContent.includes('Crates for tests'));",
        200))
        << main_text();
    ASSERT_TRUE(main_shows("Your topic is posted in Rust people."));

    // A vote counts; a refused one goes back to the last confirmed values and says why.
    // The vote toggles: it is clicked again only while its button shows no change.
    // The stand-in names the first topic it takes by this UUID.
    const std::string vote = ".community-row[data-topic=\"00000000-0000-4000-a000-000000000001\"] .community-vote";
    const std::string button = "const b = document.querySelector('" + vote + "');";
    ASSERT_TRUE(act_until(button
            + " if (b?.getAttribute('aria-pressed') === 'false' && !b.hasAttribute('aria-busy')) b.click();",
        "return document.querySelector('" + vote + "')?.getAttribute('aria-pressed') === 'true';", 300, 30));
    ASSERT_TRUE(wait_for("const b = document.querySelector('" + vote
            + "'); return b.getAttribute('aria-pressed') === 'true' && b.textContent === '1' && "
              "!b.hasAttribute('aria-busy');",
        150))
        << session->execute("return document.querySelector('" + vote + "').outerHTML;");
    topics->refuse_votes(403, "uye");
    const std::string flash = "document.querySelector('.community-flash')?.textContent"
                              " === 'Your vote was not saved: join this community to vote.'";
    ASSERT_TRUE(act_until(button
            + " if (b?.getAttribute('aria-pressed') === 'true' && !b.hasAttribute('aria-busy') && !(" + flash
            + ")) b.click();",
        button + " return b?.getAttribute('aria-pressed') === 'false' || b?.hasAttribute('aria-busy') || "
            + flash + ";",
        300, 30));
    ASSERT_TRUE(wait_for("return " + flash + ";", 150)) << main_text();
    EXPECT_TRUE(wait_for(button
        + " return b.getAttribute('aria-pressed') === 'true' && b.textContent === '1'"
          " && !b.hasAttribute('aria-busy');"))
        << session->execute("return document.querySelector('" + vote + "').outerHTML;");

    // In the chat, a sent message starts the slow-mode countdown that holds Send.
    ASSERT_TRUE(select_option("[role=tab]", "Chat"));
    const std::string composer = ".chat-composer textarea";
    ASSERT_TRUE(type_into(composer, "hello crabs")) << main_text();
    // Enter sends and empties the field; it is pressed again while the text waits there.
    ASSERT_TRUE(act_until([&] { press_enter(composer); },
        [&] {
            return session->execute(
                       "return document.querySelector('" + composer + "')?.value !== 'hello crabs';")
                == true;
        },
        300, 30));
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.chat-message')].some(e => "
                         "e.textContent.includes('hello crabs'))"
                         " && !document.querySelector('.chat-pending');",
        150))
        << main_text();
    ASSERT_TRUE(wait_for("return document.querySelector('.chat-hint').textContent"
                         ".startsWith('Slow mode is on. Your next message can go in 0:');",
        150))
        << session->execute("return document.querySelector('.chat-hint').textContent;");
    EXPECT_EQ(
        session->execute("return document.querySelector('.chat-composer button[type=submit]').disabled;"),
        true);

    // A message someone else writes arrives with the next poll.
    communities->write_chat(
        "rust", { { "id", "u9" }, { "name", "Bo" }, { "handle", "bo" } }, "welcome aboard @ada");
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.chat-message')].some(e => "
                         "e.textContent.includes('welcome aboard'));",
        200))
        << main_text();
    save_screenshot("community-chat-slow-mode");

    // Whether minimising the window hides the document, as the chat's polling pause relies on.
    session->minimize_window();
    bool hidden = wait_for("return document.hidden === true;", 30);
    std::cout << "[ community ] document.hidden after minimising: " << (hidden ? "true" : "false") << "\n";
    RecordProperty("minimised_document_hidden", hidden ? "true" : "false");
    session->set_window_size(1280, 800);
}

} // namespace
} // namespace quv::testing
