/*
 * Drives the site's window flows (sign in, connect Whop, open a page) from the open command to
 * their last event. A request goes through the dispatcher and creates a fake window; the test then
 * plays the web view by calling its navigation, page-load, popup and destroyed handlers. Outcomes
 * are read from the shell's event list, and session changes made by a flow arrive in that same
 * list. Finishing may happen on another thread, so tests wait for the expected number of events
 * before they look.
 */
#include "fake_shell.h"

#include <gtest/gtest.h>

#include "fakes/site/fake_transport.h"
#include "fakes/site/memory_key_store.h"
#include "site/commands/flow_commands.h"
#include "support/recording_outbox.h"
#include "support/temp_folder.h"

#include <regex>

namespace quv::site::flow {
namespace {

using json = nlohmann::ordered_json;

class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client holds a copy of `transport`, and replies are scripted through the member, so
        // both have to share their state.
        client = std::make_shared<client::SiteClient>(std::make_unique<fakes::FakeTransport>(transport),
            "https://quvskills.example", folder.path(), keys);
        auto state = std::make_shared<commands::SiteState>(commands::SiteState { client });
        ASSERT_TRUE(commands::bind_flow_commands(dispatcher, executor, state, shell,
            FlowHosts::from_urls("https://quvskills.example", "https://github.com")));
    }

    dispatch::Answer open(json request)
    {
        dispatcher.invoke(++next, "site_flow_open", { { "request", std::move(request) } });
        return outbox.answer_of(next);
    }

    // Opens a flow that is expected to succeed and returns its id. It uses EXPECT because ASSERT
    // can't be used in a function that returns a value; after a failure the id is empty and the
    // test runs on.
    std::string open_ok(json request)
    {
        auto answer = open(std::move(request));
        EXPECT_TRUE(answer.ok) << answer.value.dump();
        return answer.ok ? answer.value.get<std::string>() : std::string();
    }

    // The newest window, open or closed, since closed ones stay in the list. At least one must
    // have been created, because back() on an empty vector is undefined.
    std::shared_ptr<FakeWindow> window() const { return shell->windows.back(); }

    // The members common to the flow events. ordered_json compares in insertion order, so tests
    // append extras such as `code` and `host` in the order the flow writes them.
    static json event(std::string id, std::string flow, std::string status)
    {
        return { { "id", std::move(id) }, { "flow", std::move(flow) }, { "status", std::move(status) } };
    }

    const std::string token = std::string(64, 'a');
    const std::string other = std::string(64, 'b');
    testing::TempFolder folder;
    fakes::FakeTransport transport;
    std::shared_ptr<fakes::MemoryKeyStore> keys = std::make_shared<fakes::MemoryKeyStore>();
    std::shared_ptr<client::SiteClient> client;
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    testing::RecordingOutbox outbox;
    testing::InlineExecutor executor;
    dispatch::Dispatcher dispatcher { outbox, executor };
    dispatch::CallId next { 0 };
};

TEST_F(Flow, sign_in_opens_at_the_providers_page_of_the_site)
{
    auto id = open_ok({ { "kind", "signIn" }, { "provider", "google" }, { "ignored", 1 } });
    // The id has the form of a version 4 UUID: the third group starts with 4 and the fourth with
    // 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    // `next` is percent-encoded to survive as one query value; decoded it reads
    // `panel.html?desktop=giris`, the page that ends the flow in a later test.
    EXPECT_EQ(
        window()->spec.start_url, "https://quvskills.example/auth/google?next=panel.html%3Fdesktop%3Dgiris");
    EXPECT_EQ(window()->spec.title, "QUV skills · Sign in");
    EXPECT_EQ(window()->spec.width, 560);
    // Sign-in starts straight at its address, so no cookie is handed over and no separate load
    // follows.
    EXPECT_TRUE(window()->set_cookies.empty());
    EXPECT_TRUE(window()->loaded.empty());
}

TEST_F(Flow, request_errors_open_nothing)
{
    // Provider names are case-sensitive: `github` is accepted elsewhere, `GitHub` is not.
    EXPECT_EQ(open({ { "kind", "signIn" }, { "provider", "GitHub" } }).value,
        json({ { "code", "gecersiz" }, { "field", "provider" }, { "kind", "validation" } }));
    EXPECT_EQ(open({ { "kind", "page" }, { "path", "../x" } }).value,
        json({ { "code", "gecersiz" }, { "field", "path" }, { "kind", "validation" } }));
    // No token is stored in this test, and connecting Whop needs a session.
    EXPECT_EQ(open({ { "kind", "connectWhop" } }).value, json({ { "kind", "unauthenticated" } }));
    // An unknown kind fails while the argument is read, so the answer is a string listing the
    // accepted kinds instead of an error object.
    auto wrong = open({ { "kind", "checkout" } });
    ASSERT_TRUE(wrong.value.is_string());
    EXPECT_NE(wrong.value.get<std::string>().find("`signIn`, `connectWhop`, `page`"), std::string::npos)
        << wrong.value.get<std::string>();
    EXPECT_TRUE(shell->windows.empty());
}

TEST_F(Flow, connect_whop_hands_the_session_to_the_window_host_only)
{
    client->store_token(token, 3600);
    open_ok({ { "kind", "connectWhop" } });
    // The window starts blank so that the cookie can be in place before the first request to the
    // site; the real address is loaded afterwards.
    EXPECT_EQ(window()->spec.start_url, "about:blank");
    EXPECT_EQ(window()->set_cookies,
        std::vector<std::string> { "quv_session=" + token + "; Path=/; Secure; HttpOnly; SameSite=Lax" });
    EXPECT_EQ(window()->cookie_url, "https://quvskills.example/");
    EXPECT_EQ(window()->loaded,
        std::vector<std::string> { "https://quvskills.example/auth/whop?next=panel.html%3Fdesktop%3Dwhop" });
}

TEST_F(Flow, page_without_a_session_loads_without_a_cookie)
{
    // Spaces around the path are trimmed before it is joined to the site's address.
    open_ok({ { "kind", "page" }, { "path", " /skills " } });
    EXPECT_TRUE(window()->set_cookies.empty());
    EXPECT_EQ(window()->loaded, std::vector<std::string> { "https://quvskills.example/skills" });
    EXPECT_EQ(window()->title, "QUV skills · quvskills.example");
}

TEST_F(Flow, the_title_follows_the_page)
{
    client->store_token(token, 3600);
    open_ok({ { "kind", "connectWhop" } });
    // A blank page has no host to show, so the title stays bare; the next load adds `whop.com` to
    // it.
    window()->handlers.page_load(*window(), "about:blank");
    EXPECT_EQ(window()->title, "QUV skills · Connect Whop");
    window()->handlers.page_load(*window(), "https://whop.com/oauth");
    EXPECT_EQ(window()->title, "QUV skills · Connect Whop · whop.com");
}

TEST_F(Flow, refused_navigations_and_popups_are_reported_and_the_flow_goes_on)
{
    auto id = open_ok({ { "kind", "page" }, { "path", "" } });
    EXPECT_FALSE(shell->navigate("https://example.org/x"));
    EXPECT_FALSE(shell->navigate("data:text/html,hi"));
    window()->handlers.new_window("https://popup.example/");
    window()->handlers.new_window("about:blank");
    EXPECT_TRUE(shell->navigate("https://quvskills.example/other"));
    // Expected events are built up by copying: `host` appears when the address has one, so `data:`
    // and `about:blank` go without it, and popups add `code` before `host`.
    auto blocked = event(id, "page", "blocked");
    auto with_host = blocked;
    with_host["host"] = "example.org";
    auto popup = blocked;
    popup["code"] = "popup";
    auto popup_host = popup;
    popup_host["host"] = "popup.example";
    auto events = shell->events;
    // Two refused navigations and two popups make four; the allowed navigation to the site adds
    // none.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].second, with_host);
    EXPECT_EQ(events[1].second, blocked);
    EXPECT_EQ(events[2].second, popup_host);
    EXPECT_EQ(events[3].second, popup);
    // A page flow whose window goes away reports `closed`, where sign-in and its kind of outcome
    // would be `cancelled`.
    shell->destroy(window());
    EXPECT_EQ(shell->events.back().second, event(id, "page", "closed"));
}

TEST_F(Flow, sign_in_adopts_the_window_session_before_reporting)
{
    // The jar is filled as the window is created, so the session cookie is there when the flow
    // reads it at the end page. The unrelated cookie checks that it is picked by name.
    shell->prepare = [&](FakeWindow& window) { window.jar = { { "other", "x" }, { "quv_session", token } }; };
    // Answers the request to `/api/me` that checks the adopted token and supplies the user for the
    // session event.
    transport.reply(200, R"({"user":{"id":"u1","name":"Ada","email":"ada@example.com"}})");
    auto id = open_ok({ { "kind", "signIn" }, { "provider", "github" } });
    EXPECT_TRUE(shell->navigate("https://github.com/login/oauth/authorize?client_id=1"));
    // False means the page isn't loaded: reaching the end address is itself the signal to finish.
    EXPECT_FALSE(shell->navigate("https://quvskills.example/panel.html?desktop=giris"));
    // A second end page is cancelled silently.
    EXPECT_FALSE(shell->navigate("https://quvskills.example/giris.html"));
    auto events = shell->wait_for(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "site-session");
    EXPECT_EQ(events[0].second["user"]["name"], "Ada");
    EXPECT_EQ(events[1], (std::pair<std::string, json>("site-flow", event(id, "signIn", "completed"))));
    EXPECT_EQ(client->token(), token);
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/me");
    // The window is closed after the last event, so having both events doesn't mean it is closed
    // yet. Waiting here keeps the destroyed handler from running too early.
    window()->wait_closed();
    shell->destroy(window());
    // Destroying the window after the outcome must not add a `cancelled` event.
    EXPECT_EQ(shell->events.size(), 2u);
}

TEST_F(Flow, sign_in_without_a_usable_cookie_fails_with_session)
{
    // No cookie at all, and one whose value is too short to be a token.
    const std::vector<std::vector<Cookie>> jars = { {}, { { "quv_session", "short" } } };
    for (const auto& jar : jars) {
        // Drops the previous round's events, or wait_for(2) would return at once with those.
        shell->events.clear();
        shell->prepare = [&](FakeWindow& window) { window.jar = jar; };
        auto id = open_ok({ { "kind", "signIn" }, { "provider", "github" } });
        EXPECT_FALSE(shell->navigate("https://quvskills.example/panel?desktop=giris"));
        auto events = shell->wait_for(2);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].first, "site-session");
        EXPECT_EQ(events[0].second["signedIn"], false);
        auto failed = event(id, "signIn", "failed");
        failed["code"] = "session";
        EXPECT_EQ(events[1].second, failed);
    }
}

TEST_F(Flow, failure_page_and_whop_outcomes_report_only_site_flow)
{
    auto id = open_ok({ { "kind", "signIn" }, { "provider", "github" } });
    // The value of `auth_error` becomes the event's code, and no session event goes with it.
    shell->navigate("https://quvskills.example/giris?auth_error=iptal");
    auto events = shell->wait_for(1);
    auto failed = event(id, "signIn", "failed");
    failed["code"] = "iptal";
    EXPECT_EQ(events, (std::vector<std::pair<std::string, json>> { { "site-flow", failed } }));

    client->store_token(token, 3600);
    shell->events.clear();
    // Connecting Whop leaves the session as it is, so the single event is the outcome.
    id = open_ok({ { "kind", "connectWhop" } });
    shell->navigate("https://quvskills.example/panel?whop=baglandi");
    events = shell->wait_for(1);
    EXPECT_EQ(events,
        (std::vector<std::pair<std::string, json>> {
            { "site-flow", event(id, "connectWhop", "completed") } }));
}

TEST_F(Flow, reopening_closes_the_old_window_which_reports_under_its_own_id)
{
    auto first = open_ok({ { "kind", "signIn" }, { "provider", "github" } });
    // Kept before the second open, since window() returns the newest one from then on.
    auto old = window();
    // The old window is still being destroyed when the new one is made.
    auto second = open_ok({ { "kind", "page" }, { "path", "" } });
    EXPECT_TRUE(old->closed);
    EXPECT_NE(first, second);
    shell->destroy(old);
    // The event carries the first id although the second flow is already running.
    EXPECT_EQ(shell->events,
        (std::vector<std::pair<std::string, json>> { { "site-flow", event(first, "signIn", "cancelled") } }));
}

TEST_F(Flow, close_without_a_window_answers_null_and_with_one_cancels)
{
    dispatcher.invoke(++next, "site_flow_close", json::object());
    EXPECT_EQ(outbox.answer_of(next).value, nullptr);
    auto id = open_ok({ { "kind", "signIn" }, { "provider", "github" } });
    // Closing a fake window just sets its flag, so the test has to run the destroyed handler
    // itself, as the web view would.
    dispatcher.invoke(++next, "site_flow_close", json::object());
    EXPECT_TRUE(window()->closed);
    shell->destroy(window());
    EXPECT_EQ(shell->events,
        (std::vector<std::pair<std::string, json>> { { "site-flow", event(id, "signIn", "cancelled") } }));
}

TEST_F(Flow, a_failed_open_closes_its_window_without_any_event)
{
    shell->refuse_create = true;
    EXPECT_EQ(open({ { "kind", "page" }, { "path", "" } }).value,
        json({ { "code", "window" }, { "kind", "internal" }, { "message", "no display" } }));
    shell->refuse_create = false;

    // The token makes the page flow set a cookie, which is the step that fails next.
    client->store_token(token, 3600);
    shell->prepare = [](FakeWindow& window) { window.refuse_cookie = true; };
    EXPECT_EQ(open({ { "kind", "page" }, { "path", "" } }).value,
        json({ { "code", "cookie" }, { "kind", "internal" }, { "message", "cookie store unavailable" } }));
    EXPECT_TRUE(window()->closed);
    // The caller already has the error as its answer, so destroying the window must not report the
    // failure again as an event.
    shell->destroy(window());

    // Here the cookie is accepted and the load fails, which gives the code `window` instead of
    // `cookie`.
    shell->prepare = [](FakeWindow& window) { window.refuse_load = true; };
    EXPECT_EQ(open({ { "kind", "connectWhop" } }).value,
        json({ { "code", "window" }, { "kind", "internal" }, { "message", "cannot load" } }));
    EXPECT_TRUE(window()->closed);
    shell->destroy(window());
    EXPECT_TRUE(shell->events.empty());
}

} // namespace
} // namespace quv::site::flow
