/*
 * Drives the comment listing and creation commands over a scripted transport: a test queues a
 * reply, calls a command, then compares the JSON answer and the request that went out. Listing
 * needs a session, so its tests sign in before queuing anything, while creation is exercised here
 * without signing in. Cases that must fail before the network queue no reply and instead require
 * the transport's sent count to stay at zero.
 */
#include "commands_fixture.h"

namespace quv::site::commands {
namespace {

// Omitted kind and parent go in as explicit nulls, so the command's defaults are reached through
// null. The parameters are json and not strings so that tests can also pass values of the wrong
// type, such as a number for the text.
json new_comment(json target, json text, json kind = nullptr, json parent = nullptr)
{
    return json { { "comment",
        { { "target", target }, { "text", text }, { "kind", kind }, { "parent", parent } } } };
}

class Comments : public CommandsTest { };

TEST_F(Comments, listing_needs_a_session)
{
    EXPECT_EQ(call("site_my_comments").value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
}

// The prefix before the colon picks the kind of place, and the rest becomes its id: "konu:k1" is
// topic k1 and "urun:p1" is product p1. The untouched text stays in "target". Comparing dumped
// text also pins key order and the values that fill in for absent fields.
TEST_F(Comments, rows_are_placed_by_their_raw_target)
{
    sign_in();
    transport.reply(200,
        R"({"comments":[
            {"id":"c1","skill":"konu:k1","parent":"c0","kind":"Yorum","text":"hi","at":"now","name":"Ada","product":null,"votes":3,"voted":true,"extra":1},
            {"id":"c2","skill":"urun:p1","product":"Pack"},
            {"id":"c3","skill":"Konu:k1"},
            {"id":"c4","skill":"owner/repo/skill"},
            ["c5","konu:"],
            {"id":"c6","skill":"urun"}
        ]})");
    auto answer = call("site_my_comments");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/comments?mine=1");
    ASSERT_EQ(answer.value.size(), 6u);
    EXPECT_EQ(answer.value[0].dump(),
        R"({"id":"c1","place":{"kind":"topic","id":"k1"},"target":"konu:k1","parent":"c0","kind":"Yorum",)"
        R"("text":"hi","at":"now","author":"Ada","product":null,"votes":3,"voted":true})");
    EXPECT_EQ(answer.value[1].dump(),
        R"({"id":"c2","place":{"kind":"product","id":"p1"},"target":"urun:p1","parent":null,"kind":"",)"
        R"("text":"","at":"","author":"","product":"Pack","votes":0,"voted":false})");
    struct Place {
        const char* kind;
        const char* id;
        const char* target;
    };
    // Cases where the prefix does not apply or leaves nothing. "Konu:k1" differs in case and
    // "urun" has no colon, so both are skills under their full text, while "konu:" is a topic with
    // an empty id. That row came as an array, whose values fill the fields by position.
    const Place places[] = {
        { "skill", "Konu:k1", "Konu:k1" },
        { "skill", "owner/repo/skill", "owner/repo/skill" },
        { "topic", "", "konu:" },
        { "skill", "urun", "urun" },
    };
    // The first two rows were compared in full above, so places[0] belongs to the third row.
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const auto& row = answer.value[i + 2];
        EXPECT_EQ(row["place"], json({ { "kind", places[i].kind }, { "id", places[i].id } })) << row.dump();
        EXPECT_EQ(row["target"], places[i].target);
    }
}

// A missing "comments" key means an empty list, but a null or an object in its place is an error.
// One bad row, whether by a wrong type or a repeated key, fails the whole answer, so no partial
// list is returned.
TEST_F(Comments, lists_are_read_strictly)
{
    sign_in();
    struct Row {
        const char* body;
        json answer;
    };
    const Row rows[] = {
        { "{}", json::array() },
        { R"({"comments":[]})", json::array() },
        { R"({"comments":null})", bad_response(200) },
        { R"({"comments":{}})", bad_response(200) },
        { R"({"comments":[{"votes":"3"}]})", bad_response(200) },
        { R"({"comments":[{"voted":null}]})", bad_response(200) },
        { R"({"comments":[{"id":"a","id":"b"}]})", bad_response(200) },
        { "", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_my_comments").value, row.answer) << row.body;
    }
}

TEST_F(Comments, create_sends_the_checked_comment)
{
    struct Row {
        json arguments;
        std::string body;
    };
    const std::string target130(130, 's');
    // Target, text and parent are trimmed, and a null kind becomes "Yorum". The longest accepted
    // sizes are here: 130 characters for the target and 600 for the text. Lower-case "soru" passes
    // with a parent and is refused without one in the next test. An array is read by position as
    // target, then text.
    const Row rows[] = {
        { new_comment(" konu:k1 ", "  nice  "),
            R"({"kind":"Yorum","parent":null,"skill":"konu:k1","text":"nice"})" },
        { new_comment(target130, "abc", "Soru"),
            R"({"kind":"Soru","parent":null,"skill":")" + target130 + R"(","text":"abc"})" },
        { new_comment("urun:p1", "share", "Paylaşım"),
            R"({"kind":"Paylaşım","parent":null,"skill":"urun:p1","text":"share"})" },
        { new_comment("skill-1", "a reply", "soru", " c_1 "),
            R"({"kind":"soru","parent":"c_1","skill":"skill-1","text":"a reply"})" },
        { json { { "comment", json::array({ "skill-1", "two values" }) } },
            R"({"kind":"Yorum","parent":null,"skill":"skill-1","text":"two values"})" },
        { new_comment("skill-1", std::string(600, 'x')),
            R"({"kind":"Yorum","parent":null,"skill":"skill-1","text":")" + std::string(600, 'x') + R"("})" },
    };
    for (const auto& row : rows) {
        transport.reply(201, R"({"id":"n1"})");
        auto answer = call("site_comment_create", row.arguments);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value, json({ { "id", "n1" } }));
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/comments");
        // The body is compared as text, so the order of its keys matters too; the target travels
        // under the name "skill".
        EXPECT_EQ(*transport.last().body, row.body);
    }
}

TEST_F(Comments, create_checks_in_order_and_sends_nothing_on_failure)
{
    struct Row {
        json arguments;
        json error;
    };
    // Each row gives the first error found. Blank target with the one-letter text "x" reports the
    // target, so the target is checked before the text. A no-break space counts as blank, which
    // makes that text "required" and not "too-short". The kind is not trimmed, so " Yorum" is
    // refused.
    const Row rows[] = {
        { new_comment("   ", "x"), validation("gecersiz", "target") },
        { new_comment(std::string(131, 's'), "hello"), validation("gecersiz", "target") },
        { new_comment("skill-1", "hi"), validation("too-short", "text") },
        { new_comment("skill-1", " \u00A0 "), validation("required", "text") },
        { new_comment("skill-1", std::string(601, 'x')), validation("too-long", "text") },
        { new_comment("skill-1", "hello", "Soru", "c.1"), validation("gecersiz", "parent") },
        { new_comment("skill-1", "hello", "soru"), validation("gecersiz", "kind") },
        { new_comment("skill-1", "hello", " Yorum"), validation("gecersiz", "kind") },
    };
    for (const auto& row : rows)
        EXPECT_EQ(call("site_comment_create", row.arguments).value, row.error) << row.arguments.dump();
    // Arguments of the wrong shape fail before validation and are answered with a plain string,
    // not an error object. The one-element array fails because it has no text.
    for (const auto& bad : { json { { "comment", { { "text", "hello" } } } }, new_comment("skill-1", 5),
             new_comment("skill-1", "hello", 3), json { { "comment", json::array({ "skill-1" }) } } }) {
        auto answer = call("site_comment_create", bad);
        ASSERT_TRUE(answer.value.is_string()) << bad.dump() << answer.value.dump();
        EXPECT_NE(
            answer.value.get<std::string>().find("invalid args `comment` for command `site_comment_create`"),
            std::string::npos)
            << answer.value.dump();
    }
    // Covers both loops above: neither a failed check nor a malformed argument reached the
    // transport.
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Comments, create_refusals_and_unreadable_answers)
{
    // The site's error text becomes the code, and for "icerik" the command also names the text
    // field. An unreadable body is an error even with status 201, and the error carries that
    // status.
    transport.reply(422, R"({"error":"icerik"})");
    auto refused = call("site_comment_create", new_comment("skill-1", "hello"));
    EXPECT_EQ(refused.value["field"], "text") << refused.value.dump();
    EXPECT_EQ(refused.value["code"], "icerik");
    transport.reply(201, "not json");
    EXPECT_EQ(call("site_comment_create", new_comment("skill-1", "hello")).value, bad_response(201));
}

} // namespace
} // namespace quv::site::commands
