/*
 * Checks the message commands over a scripted transport: which request a call sends, which calls
 * are refused locally, and how answers are read. Tables pair arguments with the expected request
 * or the expected error. Most commands map to one request, but a first message that holds a link
 * looks up the connection to the recipient before it is posted. Reading the inbox or a thread
 * needs a session, so the tests take care when they sign in.
 */
#include "people_fixture.h"

namespace quv::site::people {
namespace {

class Messages : public PeopleTest { };

// Stands for a complete answer to a sent message; both site_messages_send and site_messages_reply
// are given it.
const char* sent_answer = R"({"conversation":7,"message":{"id":3,"mine":true,"text":"hi","at":"2026-01-01T00:00:00Z"}})";

TEST_F(Messages, requests_are_checked_in_order_before_anything_is_sent)
{
    std::string emoji;
    // Each emoji takes four bytes in UTF-8 and two units in UTF-16. A thousand of them are 4000
    // bytes but exactly 2000 units, and one more is refused, so the limit of 2000 on text counts
    // UTF-16 units, not bytes or code points.
    for (int i = 0; i < 1000; ++i)
        emoji += "\xF0\x9F\x98\x80";
    // Without a session the inbox and threads are refused, but send, reply, act, undo and report
    // still go out. Negative conversation ids are sent as 0, while the message id of an undo is
    // passed on unchanged. A report leaves message out of the body when it is 0 or null.
    // Recipient, text and note are trimmed, but action and reason must match exactly. With two bad
    // arguments the recipient is reported before the text and the reason before the note.
    std::vector<RequestCase> signed_out = {
        { "inbox needs a session", "site_messages_inbox", { { "requests", false } }, std::nullopt, unauthenticated() },
        { "thread needs a session", "site_messages_thread", { { "id", 5 } }, std::nullopt, unauthenticated() },
        { "send", "site_messages_send", { { "to", " abc-def_1 " }, { "text", " hi " } },
            Sent { Method::Post, "api/messages", R"({"text":"hi","to":"abc-def_1"})" } },
        { "recipient before text", "site_messages_send", { { "to", "abc" }, { "text", "" } }, std::nullopt,
            validation("gecersiz", "user") },
        { "blank text", "site_messages_send", { { "to", "abcdef" }, { "text", "   " } }, std::nullopt,
            validation("required", "text") },
        { "2000 letters", "site_messages_send", { { "to", "abcdef" }, { "text", std::string(2000, 'x') } },
            Sent { Method::Post, "api/messages", R"({"text":")" + std::string(2000, 'x') + R"(","to":"abcdef"})" } },
        { "2001 letters", "site_messages_send", { { "to", "abcdef" }, { "text", std::string(2001, 'x') } },
            std::nullopt, validation("too-long", "text") },
        { "1000 emoji", "site_messages_reply", { { "id", 7 }, { "text", emoji } },
            Sent { Method::Post, "api/messages/7", R"({"action":"gonder","text":")" + emoji + "\"}" } },
        { "1001 emoji", "site_messages_reply", { { "id", 7 }, { "text", emoji + "\xF0\x9F\x98\x80" } },
            std::nullopt, validation("too-long", "text") },
        { "reply to a negative id", "site_messages_reply", { { "id", -4 }, { "text", "x" } },
            Sent { Method::Post, "api/messages/0", R"({"action":"gonder","text":"x"})" } },
        { "act", "site_messages_act", { { "id", 7 }, { "action", "okundu" } },
            Sent { Method::Post, "api/messages/7", R"({"action":"okundu"})" } },
        { "act on a negative id", "site_messages_act", { { "id", -1 }, { "action", "sil" } },
            Sent { Method::Post, "api/messages/0", R"({"action":"sil"})" } },
        { "act in capitals", "site_messages_act", { { "id", 7 }, { "action", "Sil" } }, std::nullopt,
            validation("gecersiz", "action") },
        { "act with a space", "site_messages_act", { { "id", 7 }, { "action", " sil" } }, std::nullopt,
            validation("gecersiz", "action") },
        { "undo as given", "site_messages_undo", { { "id", -2 }, { "message", -9 } },
            Sent { Method::Post, "api/messages/0", R"({"action":"geri","message":-9})" } },
        { "report a message", "site_messages_report",
            { { "id", 7 }, { "message", 12 }, { "reason", "taciz" }, { "note", "  why  " } },
            Sent { Method::Post, "api/messages/7", R"({"action":"sikayet","message":12,"note":"why","reason":"taciz"})" } },
        { "report without a message", "site_messages_report",
            { { "id", 7 }, { "message", 0 }, { "reason", "spam" }, { "note", "   " } },
            Sent { Method::Post, "api/messages/7", R"({"action":"sikayet","note":"","reason":"spam"})" } },
        { "report with a null message", "site_messages_report", { { "id", -7 }, { "message", nullptr }, { "reason", "diger" } },
            Sent { Method::Post, "api/messages/0", R"({"action":"sikayet","note":"","reason":"diger"})" } },
        { "reason before note", "site_messages_report",
            { { "id", 7 }, { "reason", "Spam" }, { "note", std::string(501, 'n') } }, std::nullopt,
            validation("gecersiz", "reason") },
        { "long note", "site_messages_report", { { "id", 7 }, { "reason", "spam" }, { "note", std::string(501, 'n') } },
            std::nullopt, validation("too-long", "note") },
    };
    expect_requests(signed_out, sent_answer);

    // Signing in waits until the signed-out table has run, since a session would hide the
    // unauthenticated answers.
    sign_in();
    // The inbox cursor is trimmed, a blank one counts as absent, and a letter or seventeen digits
    // are refused. Thread 0 is answered as not found without a request. When both after and before
    // are given, after wins. An after of 0 still counts as given and a negative one is sent as 0,
    // while a null after lets before through.
    std::vector<RequestCase> signed_in = {
        { "inbox", "site_messages_inbox", { { "requests", false } }, Sent { Method::Get, "api/messages" } },
        { "requests box", "site_messages_inbox", { { "requests", true }, { "before", " 42 " } },
            Sent { Method::Get, "api/messages?box=istek&before=42" } },
        { "blank cursor", "site_messages_inbox", { { "requests", false }, { "before", " " } },
            Sent { Method::Get, "api/messages" } },
        { "letter in cursor", "site_messages_inbox", { { "requests", false }, { "before", "4a" } }, std::nullopt,
            validation("gecersiz", "before") },
        { "17 digits", "site_messages_inbox", { { "requests", false }, { "before", std::string(17, '1') } },
            std::nullopt, validation("gecersiz", "before") },
        { "thread 0", "site_messages_thread", { { "id", 0 } }, std::nullopt, not_found("yok") },
        { "thread", "site_messages_thread", { { "id", 5 } }, Sent { Method::Get, "api/messages/5" } },
        { "after wins", "site_messages_thread", { { "id", 5 }, { "after", 9 }, { "before", 3 } },
            Sent { Method::Get, "api/messages/5?after=9" } },
        { "after 0 is sent", "site_messages_thread", { { "id", 5 }, { "after", 0 } },
            Sent { Method::Get, "api/messages/5?after=0" } },
        { "negative after", "site_messages_thread", { { "id", 5 }, { "after", -3 } },
            Sent { Method::Get, "api/messages/5?after=0" } },
        { "before", "site_messages_thread", { { "id", 5 }, { "after", nullptr }, { "before", 3 } },
            Sent { Method::Get, "api/messages/5?before=3" } },
    };
    expect_requests(signed_in, "{}");
}

TEST_F(Messages, a_first_message_with_a_link_goes_only_to_a_connection)
{
    // Spaces around the dot do not stop this text from counting as a link.
    const nlohmann::json with_link = { { "to", " abcdef " }, { "text", "see evil . ai" } };
    const std::string states_url = std::string(base) + "/api/connections?users=abcdef";

    // A message without a link may go out signed out, as the request table shows. With a link the
    // connection has to be looked up first, and that needs a session.
    EXPECT_EQ(call("site_messages_send", with_link).value, unauthenticated());
    EXPECT_EQ(transport.sent(), 0u);

    sign_in();
    // None of these answers says on for abcdef: the state is out or in, the entry is missing, or
    // on belongs to someone else. Each time the lookup is the single request, and the text is then
    // refused.
    for (const char* answer : { R"({"states":{"abcdef":"out"}})", R"({"states":{"abcdef":"in"}})", R"({"states":{}})",
             R"({"states":{"ghijkl":"on"}})" }) {
        auto before = transport.sent();
        transport.reply(200, answer);
        EXPECT_EQ(call("site_messages_send", with_link).value, validation("link", "text")) << answer;
        ASSERT_EQ(transport.sent(), before + 1) << answer;
        EXPECT_EQ(transport.last().url, states_url);
    }

    // The connection cannot be read: its failure is the answer and nothing is posted.
    auto before = transport.sent();
    transport.reply(500, "");
    EXPECT_EQ(call("site_messages_send", with_link).value["kind"], "server");
    EXPECT_EQ(transport.sent(), before + 1);

    // Two replies are queued in the order in which they are used, the lookup first and then the
    // post.
    transport.reply(200, R"({"states":{"abcdef":"on"}})");
    transport.reply(201, sent_answer);
    auto sent = call("site_messages_send", with_link);
    EXPECT_TRUE(sent.ok) << sent.value.dump();
    EXPECT_EQ(transport.last().url, std::string(base) + "/api/messages");
    // The recipient is trimmed, but the spacing inside the text is sent as written.
    EXPECT_EQ(transport.last().body, R"({"text":"see evil . ai","to":"abcdef"})");

    // Without a link nothing is asked first, and a reply is not a first message.
    before = transport.sent();
    transport.reply(201, sent_answer);
    // Dots in a version number or a file name do not make a link, so this send takes one request,
    // and the reply below takes the other.
    EXPECT_TRUE(call("site_messages_send", { { "to", "abcdef" }, { "text", "version 1.2.3 in notes.md" } }).ok);
    transport.reply(201, sent_answer);
    EXPECT_TRUE(call("site_messages_reply", { { "id", 7 }, { "text", "https://example.com" } }).ok);
    EXPECT_EQ(transport.sent(), before + 2);
}

TEST_F(Messages, argument_kinds_are_the_dispatchers)
{
    // A fraction, a string, an unsigned number above the int64 range and null are not accepted as
    // an id. The error is a plain string, unlike the objects that the commands answer with, which
    // shows that the call was stopped before the command's own checks.
    for (const json& id : { json(1.5), json("5"), json(18446744073709551615u), json(nullptr) }) {
        auto answer = call("site_messages_act", { { "id", id }, { "action", "sil" } });
        EXPECT_FALSE(answer.ok);
        EXPECT_TRUE(answer.value.is_string()) << id.dump();
    }
    // Arguments are stricter than answers: the text true is refused here as a flag, while the site
    // may send it for mine.
    EXPECT_TRUE(call("site_messages_inbox", { { "requests", "true" } }).value.is_string());
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Messages, answers_are_read_with_the_shared_rules)
{
    sign_in();
    // The second item is given by position: id, with, unread, last. Its person is positional too
    // and stops after the name, so the other fields take their defaults.
    transport.reply(200, R"({"items":[{"id":"7","with":{"id":"abcdef","name":"Ada","handle":"","staff":"1"},"unread":"2x",
        "last":{"text":"hi","at":1714979289123,"mine":"true"}},[8,["b","B"],1,null]],"next":"","unread":"3","requests":1,"other":{}})");
    // The unread text 2x is not a number and becomes 0, while the text 3 is read as 3. The empty
    // handle and the empty next become null, and the numeric time is turned into text.
    EXPECT_EQ(call("site_messages_inbox", { { "requests", false } }).value.dump(),
        R"({"items":[{"id":7,"with":{"id":"abcdef","name":"Ada","handle":null,"mate":null,"staff":true},"unread":0,)"
        R"("last":{"text":"hi","at":"1714979289123","mine":true}},)"
        R"({"id":8,"with":{"id":"b","name":"B","handle":null,"mate":null,"staff":false},"unread":1,"last":null}],)"
        R"("next":null,"unread":3,"requests":1})");
    // A numeric cursor is handed on as text, and the missing items are no error.
    transport.reply(200, R"({"next":12})");
    EXPECT_EQ(call("site_messages_inbox", { { "requests", false } }).value["next"], "12");

    // Neither yes nor TRUE counts as true, so mine is false in both messages. A null or missing at
    // gives an empty text, as do a missing text and a missing name, whereas handle and mate become
    // null.
    transport.reply(200, R"({"with":{"id":"abcdef"},"state":"istek","items":[{"id":3,"mine":"yes","text":"x","at":null},{"id":4,"mine":"TRUE"}],"more":1})");
    EXPECT_EQ(call("site_messages_thread", { { "id", 5 } }).value.dump(),
        R"({"with":{"id":"abcdef","name":"","handle":null,"mate":null,"staff":false},"state":"istek",)"
        R"("items":[{"id":3,"mine":false,"text":"x","at":""},{"id":4,"mine":false,"text":"","at":""}],"more":true})");

    // One bad item spoils the whole inbox, unlike the publisher directory, where such an entry is
    // dropped. Here that is a null with or a positional item with a fifth element. A repeated
    // unread and items that are not a list are refused as well.
    for (const char* body : { R"({"items":[{"with":null}]})", R"({"items":{}})", R"({"items":[],"unread":1,"unread":2})",
             R"({"items":[[1,{},2,null,5]]})", "not json", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_messages_inbox", { { "requests", false } }).value, bad_response(200)) << body;
    }
    // The error carries the status that the site sent, here 201.
    transport.reply(201, R"({"message":null})");
    EXPECT_EQ(call("site_messages_send", { { "to", "abcdef" }, { "text", "x" } }).value, bad_response(201));
    transport.reply(201, sent_answer);
    EXPECT_EQ(call("site_messages_reply", { { "id", 7 }, { "text", "hi" } }).value.dump(),
        R"({"conversation":7,"message":{"id":3,"mine":true,"text":"hi","at":"2026-01-01T00:00:00Z"}})");
    // A refusal by the site itself becomes a validation error on text, with the site's own code
    // kept.
    transport.reply(422, R"({"error":"icerik"})");
    EXPECT_EQ(call("site_messages_send", { { "to", "abcdef" }, { "text", "x" } }).value, validation("icerik", "text"));
}

TEST_F(Messages, acknowledged_actions_answer_null_on_any_2xx_of_the_site)
{
    // The body of a success is not interpreted for act, undo and report: an object, a list, a bare
    // value or nothing at all answers null, under 200 as well as 204.
    for (const char* body : { "{}", "[]", "true", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_messages_act", { { "id", 7 }, { "action", "kabul" } }).value, json(nullptr)) << body;
        transport.reply(204, body);
        EXPECT_EQ(call("site_messages_undo", { { "id", 7 }, { "message", 3 } }).value, json(nullptr)) << body;
        transport.reply(200, body);
        EXPECT_EQ(call("site_messages_report", { { "id", 7 }, { "reason", "spam" } }).value, json(nullptr)) << body;
    }
    // A failure status still counts, and its code is read from the body.
    transport.reply(404, R"({"error":"yok"})");
    EXPECT_EQ(call("site_messages_undo", { { "id", 7 }, { "message", 3 } }).value, not_found("yok"));
}

} // namespace
} // namespace quv::site::people
