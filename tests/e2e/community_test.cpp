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
        communities->add({ { "id", "c1" }, { "slug", "rust" }, { "name", "Rust people" }, { "about", "Crabs" },
            { "visibility", "acik" }, { "slow", 30 },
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

    bool shows(const std::string& text, int tries = 200)
    {
        return wait_for("return document.querySelector('main').innerText.includes('" + text + "');", tries);
    }

    std::optional<fakes::FakeSiteCommunities> communities;
    std::optional<fakes::FakeSiteTopics> topics;
};

TEST_F(CommunityFlow, JoinPostVoteAndChatUnderSlowMode)
{
    start_signed_in();
    ASSERT_TRUE(open_tab("Community"));
    ASSERT_TRUE(click_text(".tray button.tray-item", "Communities"));
    ASSERT_TRUE(click_text(".community-card-open", "Rust people", false)) << main_text();

    // Joining reloads the page as a member.
    ASSERT_TRUE(click_text(".community-actions button", "Join")) << main_text();
    ASSERT_TRUE(shows("Welcome to the community.")) << main_text();
    ASSERT_TRUE(shows("You are a member")) << main_text();

    // A topic posted from the page leads its board.
    ASSERT_TRUE(click_text(".community-topics > button", "New topic")) << main_text();
    ASSERT_TRUE(wait_for("return !!document.querySelector('dialog[open] input[maxlength=\"160\"]');", 100));
    session->send_keys(session->find_element("dialog[open] input[maxlength=\"160\"]"), "Crates for tests");
    session->send_keys(session->find_element("dialog[open] textarea"), "Which crates do you use for tests?");
    ASSERT_TRUE(click_text("dialog[open] button", "Post topic"));
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.community-row .community-title')]"
                         ".some(e => e.textContent.includes('Crates for tests'));",
        200))
        << main_text();
    ASSERT_TRUE(shows("Your topic is posted in Rust people."));

    // A vote counts; a refused one goes back to the last confirmed values and says why.
    const std::string vote = ".community-row[data-topic=\"k1\"] .community-vote";
    ASSERT_TRUE(click_text(vote, "0"));
    ASSERT_TRUE(wait_for("const b = document.querySelector('" + vote
            + "'); return b.getAttribute('aria-pressed') === 'true' && b.textContent === '1' && !b.hasAttribute('aria-busy');",
        100))
        << session->execute("return document.querySelector('" + vote + "').outerHTML;");
    topics->refuse_votes(403, "uye");
    ASSERT_TRUE(click_text(vote, "1"));
    ASSERT_TRUE(wait_for("return document.querySelector('.community-flash').textContent"
                         " === 'Your vote was not saved: join this community to vote.';",
        100))
        << main_text();
    EXPECT_EQ(session->execute("return document.querySelector('" + vote + "').getAttribute('aria-pressed');"), "true");
    EXPECT_EQ(session->execute("return document.querySelector('" + vote + "').textContent;"), "1");

    // In the chat, a sent message starts the slow-mode countdown that holds Send.
    ASSERT_TRUE(click_text("[role=tab]", "Chat"));
    ASSERT_TRUE(wait_for("return !!document.querySelector('.chat-composer textarea');", 150)) << main_text();
    auto field = session->find_element(".chat-composer textarea");
    session->send_keys(field, "hello crabs");
    session->send_keys(field, "\xEE\x80\x87"); // Enter
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.chat-message')].some(e => e.textContent.includes('hello crabs'))"
                         " && !document.querySelector('.chat-pending');",
        150))
        << main_text();
    ASSERT_TRUE(wait_for("return document.querySelector('.chat-hint').textContent"
                         ".startsWith('Slow mode is on. Your next message can go in 0:');",
        50))
        << session->execute("return document.querySelector('.chat-hint').textContent;");
    EXPECT_EQ(session->execute("return document.querySelector('.chat-composer button[type=submit]').disabled;"), true);

    // A message someone else writes arrives with the next poll.
    communities->write_chat("rust", { { "id", "u9" }, { "name", "Bo" }, { "handle", "bo" } }, "welcome aboard @ada");
    ASSERT_TRUE(wait_for("return [...document.querySelectorAll('.chat-message')].some(e => e.textContent.includes('welcome aboard'));",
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
