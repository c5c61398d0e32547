/*
 * Runs the notification commands against scripted replies: a test queues a reply, issues the
 * command through `call`, then compares the JSON answer and the request the transport recorded. A
 * reply has to be queued before the call that consumes it, and `sign_in` has to come first
 * wherever a session is needed. Reading the list is lenient about the counters but strict about
 * the items. The last test reaches beyond notifications and checks that shelf, bundle and product
 * commands treat a 401 the same way.
 */
#include "commands_fixture.h"

namespace quv::site::commands {
namespace {

constexpr const char* notifications_url = "https://quvskills.example/api/notifications";
// The route expected when a link is present but leads to no page of the site, such as an empty
// link or one on another host. A missing or null link gets a null route instead.
constexpr const char* fallback = R"({"kind":"site","id":null,"anchor":null,"community":null})";

class Notifications : public CommandsTest { };

TEST_F(Notifications, counters_are_read_leniently_and_communities_renamed)
{
    sign_in();
    struct Row {
        const char* body;
        const char* answer;
    };
    // Counters accept numeric strings and cut fractions, so "4" reads as 4 and 2.9 as 2; null,
    // booleans and words count as 0. The third counter is read from `topluluk` alone: in the third
    // row the reply's own `communities` of 9 is ignored and 0 comes out. The array row fills
    // unread, dm, communities and items by position.
    const Row rows[] = {
        { R"({"unread":3})", R"({"unread":3,"dm":0,"communities":0,"items":[]})" },
        { R"({"unread":"4","dm":2.9,"topluluk":"7"})", R"({"unread":4,"dm":2,"communities":7,"items":[]})" },
        { R"({"unread":null,"dm":true,"topluluk":"x","communities":9})",
            R"({"unread":0,"dm":0,"communities":0,"items":[]})" },
        { "{}", R"({"unread":0,"dm":0,"communities":0,"items":[]})" },
        { R"([1,2,3,[]])", R"({"unread":1,"dm":2,"communities":3,"items":[]})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        auto answer = call("site_notifications");
        ASSERT_TRUE(answer.ok) << row.body << answer.value.dump();
        // Comparing dumped text pins the order of the members as well as their values.
        EXPECT_EQ(answer.value.dump(), row.answer) << row.body;
        EXPECT_EQ(transport.last().url, notifications_url);
        EXPECT_EQ(transport.last().method, transport::Method::Get);
    }
}

TEST_F(Notifications, every_link_present_gets_a_route)
{
    sign_in();
    struct Row {
        const char* item;
        std::string answer;
    };
    // The second row's null link keeps a null route, while the third row's empty string counts as
    // present and gets the fallback. The host decides too: `/skill.html?id=x` on another host is
    // no skill route, but the relative `/skill.html?id=a` is. The array form runs id, kind, text,
    // link, at, read.
    const Row rows[] = {
        { R"({"id":1,"kind":"yorum","text":"Hi","at":"2026-01-01","read":true})",
            R"({"id":1,"kind":"yorum","text":"Hi","link":null,"route":null,"at":"2026-01-01","read":true})" },
        { R"({"id":2,"link":null})",
            R"({"id":2,"kind":"","text":"","link":null,"route":null,"at":"","read":false})" },
        { R"({"id":3,"link":""})",
            std::string(R"({"id":3,"kind":"","text":"","link":"","route":)") + fallback
                + R"(,"at":"","read":false})" },
        { R"({"id":4,"link":"https://quvskills.example/skill.html?id=pdf-kit","extra":1})",
            R"({"id":4,"kind":"","text":"","link":"https://quvskills.example/skill.html?id=pdf-kit",)"
            R"("route":{"kind":"skill","id":"pdf-kit","anchor":null,"community":null},"at":"","read":false})" },
        { R"({"id":5,"link":"https://elsewhere.example/skill.html?id=x"})",
            std::string(R"({"id":5,"kind":"","text":"","link":"https://elsewhere.example/skill.html?id=x",)")
                + R"("route":)" + fallback + R"(,"at":"","read":false})" },
        { R"([6,"k","t","/skill.html?id=a","now",false])",
            R"({"id":6,"kind":"k","text":"t","link":"/skill.html?id=a",)"
            R"("route":{"kind":"skill","id":"a","anchor":null,"community":null},"at":"now","read":false})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, std::string(R"({"unread":1,"items":[)") + row.item + "]}");
        auto answer = call("site_notifications");
        ASSERT_TRUE(answer.ok) << row.item << answer.value.dump();
        ASSERT_EQ(answer.value["items"].size(), 1u);
        EXPECT_EQ(answer.value["items"][0].dump(), row.answer) << row.item;
    }
    // Ids 9, 8, 9 come back as sent: nothing is sorted or merged, even when an id repeats.
    transport.reply(200, R"({"items":[{"id":9},{"id":8},{"id":9}]})");
    auto answer = call("site_notifications");
    ASSERT_EQ(answer.value["items"].size(), 3u);
    EXPECT_EQ(answer.value["items"][0]["id"], 9);
    EXPECT_EQ(answer.value["items"][1]["id"], 8);
    EXPECT_EQ(answer.value["items"][2]["id"], 9);
}

TEST_F(Notifications, one_mistyped_notification_fails_the_whole_answer)
{
    sign_in();
    // Items get none of the leniency of the counters: "1" and 1.5 are refused as ids, and so is
    // 9223372036854775808, one above the largest signed 64-bit integer. A repeated key and an
    // array with a seventh element fail as well.
    for (const char* item : {
             R"({"id":"1"})",
             R"({"id":1.5})",
             R"({"id":9223372036854775808})",
             R"({"read":0})",
             R"({"read":null})",
             R"({"at":5})",
             R"({"text":null})",
             R"({"kind":null})",
             R"({"link":3})",
             R"({"id":1,"id":2})",
             R"([1,"k","t",null,"at",false,7])",
             "true",
         }) {
        // A valid item goes ahead of the bad one, which shows that the good part of a list is not
        // returned on its own.
        transport.reply(200, std::string(R"({"unread":1,"items":[{"id":1},)") + item + "]}");
        EXPECT_EQ(call("site_notifications").value, bad_response(200)) << item;
    }
    // A null `items` is refused although a missing one reads as an empty list.
    for (const char* body : { R"({"items":null})", R"({"unread":1,"unread":2})", "", "3" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_notifications").value, bad_response(200)) << body;
    }
}

TEST_F(Notifications, listing_needs_a_session)
{
    EXPECT_EQ(call("site_notifications").value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Notifications, mark_read_sends_okundu_and_a_2xx_from_the_site_is_applied)
{
    // Marking as read needs nothing from the reply, so an empty body and a bare null count as
    // success too.
    for (const char* body : { R"({"ok":true})", "", "null" }) {
        transport.reply(200, body);
        auto answer = call("site_notifications_read");
        EXPECT_TRUE(answer.ok) << body;
        EXPECT_EQ(answer.value, json(nullptr));
        auto sent = transport.last();
        EXPECT_EQ(sent.url, notifications_url);
        EXPECT_EQ(sent.method, transport::Method::Post);
        EXPECT_EQ(*sent.body, R"({"okundu":true})");
    }
    // A portal's page with status 200 is no answer of the site.
    transport.reply(200, "<html><body>Log in to the guest network</body></html>");
    EXPECT_EQ(call("site_notifications_read").value, bad_response(200));
    // No local session check: the site's refusal answers.
    transport.reply(401, "{}");
    EXPECT_EQ(call("site_notifications_read").value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(cookie_header(), "");
}

TEST_F(Notifications, a_401_while_signed_in_drops_the_session_before_every_answer)
{
    struct Row {
        const char* command;
        json arguments;
    };
    const Row rows[] = {
        { "site_notifications", json::object() },
        { "site_notifications_read", json::object() },
        { "site_shelf", json::object() },
        { "site_shelf_add", { { "skill", "k" } } },
        { "site_shelf_remove", { { "skill", "k" } } },
        { "site_bundles", json::object() },
        { "site_bundle", { { "id", "b1" } } },
        { "site_bundle_unlock", { { "id", "b1" } } },
        { "site_product_unlock", { { "id", "p1" } } },
    };
    for (const auto& row : rows) {
        // Each round has to sign in again, because the 401 of the round before dropped the
        // session.
        sign_in();
        auto before = sequence().size();
        transport.reply(401, R"({"error":"oturum"})");
        auto answer = call(row.command, row.arguments);
        EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } })) << row.command;
        auto names = sequence();
        // The call adds two entries to the sequence, and the session event has to be the first of
        // them. The listener then knows the session is gone before it handles the refusal.
        ASSERT_EQ(names.size(), before + 2) << row.command;
        EXPECT_EQ(names[before], "site-session") << row.command;
        // The cookie went out with the request, so the 401 answers a signed-in call; the token is
        // gone only afterwards.
        EXPECT_EQ(cookie_header(), "quv_session=" + token) << row.command;
        EXPECT_FALSE(state->client->token()) << row.command;
    }
}

} // namespace
} // namespace quv::site::commands
