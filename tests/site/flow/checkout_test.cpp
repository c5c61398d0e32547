/*
 * Runs the checkout command from its argument to the payment window. An item goes through the
 * dispatcher, the client posts it to the scripted transport, and the URL in the reply either opens
 * a window in the fake shell or turns into an error answer. Bad items must stop before anything is
 * sent, and bad URLs before a window is made. Session changes are read from the outbox, while the
 * outcome of the flow arrives later as an event of the shell.
 */
#include "fake_shell.h"

#include <gtest/gtest.h>

#include "fakes/site/fake_transport.h"
#include "fakes/site/memory_key_store.h"
#include "site/commands/flow_commands.h"
#include "support/recording_outbox.h"
#include "support/temp_folder.h"

namespace quv::site::flow {
namespace {

using json = nlohmann::ordered_json;

// The error for a reply that can't be used. ordered_json compares objects in insertion order, so
// the members must be listed in the order the answer has them.
json bad_response(int status)
{
    return json { { "code", "bad-response" }, { "kind", "server" }, { "status", status } };
}

const json invalid_item = { { "code", "gecersiz" }, { "field", "item" }, { "kind", "validation" } };

// `site_checkout_start` over a transport that replays the site's answers and
// a window shell without a display.
class Checkout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client gets a copy of `transport`, yet the tests script replies and read requests
        // through the member, so the copies have to share their state.
        client = std::make_shared<client::SiteClient>(std::make_unique<fakes::FakeTransport>(transport),
            "https://quvskills.example", folder.path(), keys);
        auto state = std::make_shared<commands::SiteState>(commands::SiteState { client });
        ASSERT_TRUE(commands::bind_flow_commands(dispatcher, executor, state, shell,
            FlowHosts::from_urls("https://quvskills.example", "https://github.com")));
    }

    // Invokes under a fresh id and reads the answer at once, which works because the command has
    // finished on the inline executor by the time invoke returns.
    dispatch::Answer start(json item)
    {
        dispatcher.invoke(++next, "site_checkout_start", { { "item", std::move(item) } });
        return outbox.answer_of(next);
    }

    // Counts the session events in the whole log since the test began; the comparison adds 1 for a
    // match and 0 otherwise, and entries that aren't events are skipped.
    std::size_t session_events() const
    {
        std::size_t count = 0;
        for (const auto& entry : outbox.log())
            if (const auto* event = std::get_if<testing::RecordedEvent>(&entry))
                count += event->name == "site-session";
        return count;
    }

    const std::string token = std::string(64, 'a');
    testing::TempFolder folder;
    fakes::FakeTransport transport;
    std::shared_ptr<fakes::MemoryKeyStore> keys = std::make_shared<fakes::MemoryKeyStore>();
    std::shared_ptr<client::SiteClient> client;
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    testing::RecordingOutbox outbox;
    testing::InlineExecutor executor;
    // Built from `outbox` and `executor`, so it must stay declared after them: members are
    // initialised in declaration order.
    dispatch::Dispatcher dispatcher { outbox, executor };
    dispatch::CallId next { 0 };
};

TEST_F(Checkout, items_need_exactly_one_short_lower_case_id)
{
    // A null counts as absent, so two nulls fail like an empty object. An array is read by
    // position as plan, then pack, so `pro` with `p100` sets both and fails too. Length 21 is one
    // too many; the window test below accepts 20.
    const json rows[] = {
        { { "plan", "pro" }, { "pack", "p100" } },
        json::object(),
        { { "plan", nullptr }, { "pack", nullptr } },
        { { "plan", "Pro" } },
        { { "pack", "p-100" } },
        { { "plan", "" } },
        { { "plan", std::string(21, 'a') } },
        { { "pack", " p100" } },
        json::array({ "pro", "p100" }),
        json::array(),
    };
    for (const auto& item : rows)
        EXPECT_EQ(start(item).value, invalid_item) << item.dump();
    EXPECT_EQ(transport.sent(), 0u);
    EXPECT_TRUE(shell->windows.empty());
}

TEST_F(Checkout, unreadable_items_are_argument_errors)
{
    // These have the wrong shape or type, so reading the argument fails before the item rules
    // apply. The answer is then a plain string naming the command, not an error object.
    const json rows[] = {
        5,
        "pro",
        json::array({ "pro", nullptr, "x" }),
        { { "plan", 7 } },
    };
    for (const auto& item : rows) {
        auto answer = start(item);
        EXPECT_FALSE(answer.ok);
        ASSERT_TRUE(answer.value.is_string()) << item.dump() << answer.value.dump();
        EXPECT_NE(answer.value.get<std::string>().find("for command `site_checkout_start`"), std::string::npos)
            << answer.value.dump();
    }
    EXPECT_EQ(transport.sent(), 0u);
    EXPECT_TRUE(shell->windows.empty());
}

TEST_F(Checkout, only_whops_hosts_over_https_open_a_window)
{
    struct Row {
        json item;
        const char* body;
        const char* opened;
    };
    // A null `opened` means no window may appear. Whole hosts are matched, not prefixes or
    // suffixes: `sandbox.whop.com` passes, while `api.whop.com` and `whop.com.evil.example` don't.
    // A port such as 8443 is refused as well, and `WHOP.com` is opened in lower case.
    const Row rows[] = {
        { { { "plan", "pro" } }, R"({"url":"https://whop.com/checkout/plan_1?x=1"})",
            "https://whop.com/checkout/plan_1?x=1" },
        { { { "pack", "p100" }, { "plan", nullptr } }, R"({"url":"https://sandbox.whop.com/c/2","id":1})",
            "https://sandbox.whop.com/c/2" },
        { json::array({ nullptr, std::string(20, '9') }), R"({"url":"https://WHOP.com/c"})", "https://whop.com/c" },
        { { { "plan", "pro" } }, R"({"url":"http://whop.com/c"})", nullptr },
        { { { "plan", "pro" } }, R"({"url":"https://api.whop.com/c"})", nullptr },
        { { { "plan", "pro" } }, R"({"url":"https://whop.com.evil.example/c"})", nullptr },
        { { { "plan", "pro" } }, R"({"url":"https://evil.example/c"})", nullptr },
        { { { "plan", "pro" } }, R"({"url":"https://whop.com:8443/c"})", nullptr },
        { { { "plan", "pro" } }, R"({"url":"/checkout"})", nullptr },
        { { { "plan", "pro" } }, R"({"url":"javascript:void"})", nullptr },
        { { { "plan", "pro" } }, R"({"url":["https://whop.com/c"]})", nullptr },
        { { { "plan", "pro" } }, R"({"link":"https://whop.com/c"})", nullptr },
        { { { "plan", "pro" } }, R"(["https://whop.com/c"])", nullptr },
    };
    for (const auto& row : rows) {
        // The list keeps the windows of earlier rows, so a row is judged by whether the count grew
        // from here.
        auto windows = shell->windows.size();
        transport.reply(201, row.body);
        auto answer = start(row.item);
        auto sent = transport.last();
        EXPECT_EQ(sent.url, "https://quvskills.example/api/checkout");
        // The request carries just the id that was set. The second row has `plan` present but
        // null, hence the is_string check: with `contains` alone it would wrongly expect the plan.
        EXPECT_EQ(*sent.body,
            row.item.is_array() ? R"({"pack":")" + std::string(20, '9') + R"("})"
                                : (row.item.contains("plan") && row.item["plan"].is_string()
                                          ? R"({"plan":"pro"})"
                                          : R"({"pack":"p100"})"));
        if (!row.opened) {
            // The error reports 200 even though the transport replied 201.
            EXPECT_EQ(answer.value, bad_response(200)) << row.body;
            EXPECT_EQ(shell->windows.size(), windows) << row.body;
            continue;
        }
        ASSERT_TRUE(answer.ok) << row.body << answer.value.dump();
        ASSERT_EQ(shell->windows.size(), windows + 1);
        EXPECT_EQ(shell->windows.back()->spec.start_url, row.opened);
        EXPECT_EQ(shell->windows.back()->spec.title, "QUV skills · Secure checkout");
    }
}

TEST_F(Checkout, a_changed_session_is_told_before_the_window_opens)
{
    std::vector<std::size_t> told_at_open;
    // Runs inside create_flow_window while the shell's lock is held. Reading the outbox is fine
    // there, but calling the shell's emit or wait_for from it would deadlock.
    shell->prepare = [&](FakeWindow&) { told_at_open.push_back(session_events()); };
    // Signed in by the answer's cookie, then signed out by the next one.
    transport.reply(200, R"({"url":"https://whop.com/c"})",
        { { "set-cookie", "quv_session=" + token + "; Max-Age=600; Path=/" } });
    transport.reply(200, R"({"url":"https://whop.com/c"})", { { "set-cookie", "quv_session=; Max-Age=0; Path=/" } });
    ASSERT_TRUE(start({ { "plan", "pro" } }).ok);
    EXPECT_TRUE(client->token());
    auto answer = start({ { "plan", "pro" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_FALSE(client->token());
    // One event had been told when the first window opened (signed in) and two at the second
    // (signed out).
    EXPECT_EQ(told_at_open, (std::vector<std::size_t> { 1, 2 }));
    // The payment page never gets the session.
    EXPECT_TRUE(shell->windows.back()->set_cookies.empty());
    // wait_for counts the events in the list from its start, so older ones must go before waiting
    // for one.
    shell->events.clear();

    // The outcome arrives later, under the answered id.
    shell->navigate("https://quvskills.example/panel.html?kredi=tamam");
    auto events = shell->wait_for(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "site-flow");
    EXPECT_EQ(events[0].second,
        json({ { "id", answer.value }, { "flow", "checkout" }, { "status", "completed" } }));
}

TEST_F(Checkout, a_refusal_or_a_window_failure_is_the_answer)
{
    client->store_token(token, 3600);
    transport.reply(401, R"({"error":"oturum"})");
    EXPECT_EQ(start({ { "plan", "pro" } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(session_events(), 1u);
    EXPECT_TRUE(shell->windows.empty());

    transport.reply(402, R"({"error":"kredi"})");
    // Just the kind is compared; the other members of this error don't matter here.
    EXPECT_EQ(start({ { "pack", "p1" } }).value["kind"], "paymentRequired");

    // The shell's own failure text, `no display`, becomes the message of the answer.
    shell->refuse_create = true;
    transport.reply(200, R"({"url":"https://whop.com/c"})");
    EXPECT_EQ(start({ { "plan", "pro" } }).value,
        json({ { "code", "window" }, { "kind", "internal" }, { "message", "no display" } }));
}

} // namespace
} // namespace quv::site::flow
