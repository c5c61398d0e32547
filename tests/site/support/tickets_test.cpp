/*
 * Tests the support commands against a scripted transport: a test queues an answer with reply,
 * issues a command, then compares the result and the request that was sent. Answers are mapped
 * leniently where fields are missing and refused where types are wrong. Arguments are checked
 * before the session, and the session before anything is sent, so the refusal tests run signed out
 * and end by counting zero requests. Results are often compared as dumped text, which makes the
 * order of keys part of the expectation.
 */
#include "site/commands/commands_fixture.h"

#include "site/support/bind.h"

namespace quv::site::support {
namespace {

using json = nlohmann::ordered_json;

// Already in the normalised lower-case form, so it can be compared directly with the end of the
// request URL.
constexpr const char* ticket = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

class Support : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the dispatcher and state used by the binding belong
        // to the base fixture.
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_support_commands(dispatcher, state));
    }
};

TEST_F(Support, desk_drops_rows_without_id_and_maps_statuses)
{
    sign_in();
    // The first row has an empty id and is dropped whole, although its status is valid. The second
    // has an unknown status, "kapali", which becomes "acik". Two keys are renamed on the way out:
    // "at" of a ticket to "updatedAt" and "kind" of a report to "target".
    transport.reply(200,
        R"({"tickets":[{"id":"","status":"cozuldu"},{"id":"t1","no":"D-1","kind":"sorun","subject":"S","status":"kapali","unread":true,"at":9}],
            "reports":[{"kind":"yorum","reason":"spam","status":"kaldirildi","at":5}]})");
    auto answer = call("site_support_desk");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(),
        R"({"tickets":[{"id":"t1","no":"D-1","kind":"sorun","subject":"S","status":"acik","unread":true,"updatedAt":9}],)"
        R"("reports":[{"target":"yorum","reason":"spam","status":"kaldirildi","at":5}]})");
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/destek");
}

TEST_F(Support, unreadable_desk_and_thread_answers_are_bad_responses)
{
    sign_in();
    // A null list, a number where text belongs, a repeated key, text that is not JSON and an empty
    // body each spoil the whole answer, even though the status is 200.
    for (const char* body : { R"({"tickets":null})", R"({"tickets":[{"no":7}]})", R"({"tickets":[],"tickets":[]})",
             "not json", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_support_desk").value, bad_response(200)) << body;
    }
    // An absent list is different from a null one: it reads as empty.
    transport.reply(200, "{}");
    EXPECT_EQ(call("site_support_desk").value, json::parse(R"({"tickets":[],"reports":[]})"));

    // Message ids must be JSON integers, so 7.0 is refused although its value is whole.
    transport.reply(200, R"({"messages":[{"id":7.0}]})");
    EXPECT_EQ(call("site_ticket", { { "id", ticket } }).value, bad_response(200));
}

TEST_F(Support, thread_applies_the_event_and_topic_rules)
{
    sign_in();
    transport.reply(200, "{}");
    // The padded upper-case id must be normalised before it goes into the path, as the URL check
    // below shows.
    auto empty = call("site_ticket", { { "id", std::string(" ") + "3F2504E0-4F89-11D3-9A0C-0305E82C3301 " } });
    ASSERT_TRUE(empty.ok) << empty.value.dump();
    EXPECT_EQ(transport.last().url, std::string("https://quvskills.example/api/destek/") + ticket);
    EXPECT_EQ(empty.value.dump(),
        R"({"ticket":{"id":"","no":"","kind":"","subject":"","status":"acik","shareable":false,"openedAt":0,"updatedAt":0},"messages":[],"topic":null})");

    // Records may arrive as objects or as arrays in field order, here the ticket and the third
    // message. A known event makes its message a staff one and blanks the body, so message 1 loses
    // "x". The unknown event of message 2 becomes null and its body stays. The topic's community
    // is not sent as such but taken from the link: "/c/agents/t/k1" gives "agents".
    transport.reply(200, R"({"ticket":["t1","D-1","oneri","S","inceleme",true,3,4],
        "messages":[{"id":1,"body":"x","event":"cozuldu","at":2},{"id":2,"body":"x","event":"other"},[3,true,"hi"]],
        "topic":{"id":"k1","link":"/c/agents/t/k1","votes":2,"replies":1}})");
    auto thread = call("site_ticket", { { "id", ticket } });
    ASSERT_TRUE(thread.ok) << thread.value.dump();
    EXPECT_EQ(thread.value["ticket"].dump(),
        R"({"id":"t1","no":"D-1","kind":"oneri","subject":"S","status":"inceleme","shareable":true,"openedAt":3,"updatedAt":4})");
    EXPECT_EQ(thread.value["messages"].dump(),
        R"([{"id":1,"staff":true,"body":"","event":"cozuldu","at":2},{"id":2,"staff":false,"body":"x","event":null,"at":0},)"
        R"({"id":3,"staff":true,"body":"hi","event":null,"at":0}])");
    EXPECT_EQ(thread.value["topic"].dump(), R"({"id":"k1","community":"agents","votes":2,"replies":1})");

    // A topic with an empty id counts as no topic, even though its link would yield a community.
    transport.reply(200, R"({"topic":{"id":"","link":"/c/agents","votes":2}})");
    EXPECT_EQ(call("site_ticket", { { "id", ticket } }).value["topic"], json(nullptr));
}

TEST_F(Support, ticket_id_is_checked_before_the_session)
{
    // With no session, a malformed id still gets the validation error, and a good id gets as far
    // as the session check. Swapping the two checks would turn the first answer into
    // "unauthenticated".
    for (const char* name : { "site_ticket", "site_ticket_close", "site_ticket_allow_public" }) {
        EXPECT_EQ(call(name, { { "id", "nope" } }).value, validation("gecersiz", "id")) << name;
        EXPECT_EQ(call(name, { { "id", ticket } }).value, json({ { "kind", "unauthenticated" } })) << name;
    }
    EXPECT_EQ(call("site_support_desk").value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Support, close_share_and_reply_accept_any_2xx_body)
{
    sign_in();
    struct Row {
        const char* command;
        json arguments;
        const char* body;
    };
    const Row rows[] = {
        { "site_ticket_close", { { "id", ticket } }, R"({"action":"kapat"})" },
        { "site_ticket_allow_public", { { "id", ticket } }, R"({"action":"acik-yap"})" },
        { "site_ticket_reply", { { "id", ticket }, { "body", "  thanks \u200B" } },
            R"({"action":"yanit","body":"thanks"})" },
    };
    for (const auto& row : rows) {
        // The answer's body carries nothing the commands need, so an empty one, which is not valid
        // JSON, must succeed as well.
        for (const char* answer : { "", "{}" }) {
            transport.reply(200, answer);
            auto result = call(row.command, row.arguments);
            EXPECT_TRUE(result.ok) << row.command << result.value.dump();
            EXPECT_EQ(result.value, json(nullptr));
            EXPECT_EQ(transport.last().body, row.body);
            EXPECT_EQ(transport.last().url, std::string("https://quvskills.example/api/destek/") + ticket);
        }
    }
}

// Builds the object form of the arguments, with the two optional fields written out. Rows that
// need the array form or a missing field spell out their JSON themselves.
json new_ticket(std::string kind, std::string subject, std::string body, json transaction = nullptr,
    bool shareable = false)
{
    return json { { "ticket",
        { { "kind", kind }, { "subject", subject }, { "body", body }, { "transactionId", transaction },
            { "shareable", shareable } } } };
}

TEST_F(Support, create_sends_the_checked_ticket)
{
    sign_in();
    struct Row {
        json arguments;
        const char* body;
    };
    // Fields that don't apply to the kind are neutralised, not refused: "xx" is too short for a
    // transaction id, yet with "sorun" it is sent as null, and shareable becomes public for
    // "oneri" but not for "sorun". For "hesap" the id is trimmed, and a blank one counts as none.
    // The array row stops after three values, so the other two take their defaults.
    const Row rows[] = {
        { new_ticket("sorun", "Broken", "It does not start", "xx", true),
            R"({"body":"It does not start","islem":null,"kind":"sorun","public":false,"subject":"Broken"})" },
        { new_ticket("hesap", "Refund", "Please refund me", " ab_12-CD "),
            R"({"body":"Please refund me","islem":"ab_12-CD","kind":"hesap","public":false,"subject":"Refund"})" },
        { new_ticket("hesap", "Refund", "Please refund me", "  "),
            R"({"body":"Please refund me","islem":null,"kind":"hesap","public":false,"subject":"Refund"})" },
        { new_ticket("oneri", "Idea", "A dark theme, please", nullptr, true),
            R"({"body":"A dark theme, please","islem":null,"kind":"oneri","public":true,"subject":"Idea"})" },
        { json { { "ticket", json::array({ "sikayet", "Spam", "Someone spams" }) } },
            R"({"body":"Someone spams","islem":null,"kind":"sikayet","public":false,"subject":"Spam"})" },
    };
    for (const auto& row : rows) {
        transport.reply(201, R"({"id":"n1","no":"D-9"})");
        auto answer = call("site_ticket_create", row.arguments);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value.dump(), R"({"id":"n1","no":"D-9"})");
        EXPECT_EQ(transport.last().body, row.body);
    }
}

TEST_F(Support, create_refuses_in_order_and_sends_nothing)
{
    struct Row {
        json arguments;
        json error;
    };
    const std::string card = "4111 1111 1111 1111";
    // Several rows break two rules to fix which one is told. A short subject wins over a card
    // number in the body, so lengths are checked before cards. With cards in both texts the
    // subject is named. A bare card number is no valid transaction id either, yet it is told as
    // "kart". The last row is a correct ticket, which shows the session being checked at the end.
    const Row rows[] = {
        { new_ticket("issue", "Broken", "It does not start"), validation("gecersiz", "kind") },
        { new_ticket("sorun", "ab", "It does not start " + card), validation("too-short", "subject") },
        { new_ticket("sorun", std::string(121, 'a'), "It does not start"), validation("too-long", "subject") },
        { new_ticket("sorun", "Broken", "  short "), validation("too-short", "body") },
        { new_ticket("hesap", "Refund", "Please refund me", "ab"), validation("gecersiz", "transactionId") },
        { new_ticket("hesap", "Refund", "Please refund me", card), validation("kart", "transactionId") },
        { new_ticket("hesap", "Refund", "Please refund me", "4111-1111-1111-1111"),
            validation("kart", "transactionId") },
        // Longer than any id: refused as malformed before the card test reads it.
        { new_ticket("hesap", "Refund", "Please refund me", "order " + std::string(50, '7') + " " + card),
            validation("gecersiz", "transactionId") },
        { new_ticket("sorun", "Card " + card, "It does not start " + card), validation("kart", "subject") },
        { new_ticket("sorun", "Broken", "My card " + card), validation("kart", "body") },
        { new_ticket("sorun", "Broken", "It does not start"), json { { "kind", "unauthenticated" } } },
    };
    for (const auto& row : rows)
        EXPECT_EQ(call("site_ticket_create", row.arguments).value, row.error) << row.arguments.dump();
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Support, create_answers_without_an_id_fail_as_201)
{
    sign_in();
    // The site accepted the request, but without an id the caller could not open the ticket, so
    // the answer fails and the error keeps the status 201.
    for (const char* body : { R"({"id":""})", "{}" }) {
        transport.reply(201, body);
        EXPECT_EQ(call("site_ticket_create", new_ticket("sorun", "Broken", "It does not start")).value,
            bad_response(201));
    }
    // The array form holds an id and a number. A third element makes it unreadable, even though
    // the first two are fine.
    transport.reply(201, R"(["n1","D-1","extra"])");
    EXPECT_EQ(call("site_ticket_create", new_ticket("sorun", "Broken", "It does not start")).value,
        bad_response(201));
    // The site's refusal names no field here, so the error is attached to "body".
    transport.reply(422, R"({"error":"kart"})");
    EXPECT_EQ(call("site_ticket_create", new_ticket("sorun", "Broken", "It does not start")).value["field"],
        "body");
}

TEST_F(Support, unreadable_ticket_is_an_argument_error)
{
    // The body is missing, so the arguments can't be read at all. That failure is a plain string,
    // where a failed check gives an object with a kind.
    auto missing = call("site_ticket_create", { { "ticket", { { "kind", "sorun" }, { "subject", "Broken" } } } });
    EXPECT_FALSE(missing.ok);
    ASSERT_TRUE(missing.value.is_string()) << missing.value.dump();
    EXPECT_NE(missing.value.get<std::string>().find("invalid args `ticket` for command `site_ticket_create`"),
        std::string::npos)
        << missing.value.dump();
    // Leaving shareable out is allowed, but an explicit null is not a boolean.
    auto shareable_null = call("site_ticket_create",
        { { "ticket",
            { { "kind", "sorun" }, { "subject", "Broken" }, { "body", "It does not start" }, { "shareable", nullptr } } } });
    EXPECT_TRUE(shareable_null.value.is_string()) << shareable_null.value.dump();
    // The array has six values for five fields. Its texts are also too short, but the shape fails
    // first.
    auto too_long = call("site_ticket_create", { { "ticket", json::array({ "sorun", "a", "b", nullptr, false, 1 }) } });
    EXPECT_TRUE(too_long.value.is_string()) << too_long.value.dump();
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Support, reply_checks_id_then_text_then_session)
{
    // Both arguments are wrong here and the id is the one reported.
    EXPECT_EQ(call("site_ticket_reply", { { "id", "bad" }, { "body", "" } }).value, validation("gecersiz", "id"));
    EXPECT_EQ(call("site_ticket_reply", { { "id", ticket }, { "body", " \u200B " } }).value,
        validation("required", "body"));
    EXPECT_EQ(call("site_ticket_reply", { { "id", ticket }, { "body", "4111 1111 1111 1111" } }).value,
        validation("kart", "body"));
    // One character is enough for a reply, so this call passes the text checks and stops at the
    // missing session.
    EXPECT_EQ(call("site_ticket_reply", { { "id", ticket }, { "body", "x" } }).value,
        json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);

    sign_in();
    transport.reply(422, R"({"error":"gecersiz"})");
    EXPECT_EQ(call("site_ticket_reply", { { "id", ticket }, { "body", "x" } }).value["field"], "body");
}

} // namespace
} // namespace quv::site::support
