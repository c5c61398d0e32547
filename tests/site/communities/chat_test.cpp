/*
 * Covers the community chat commands: reading a page, sending a message, marking as read and
 * reporting. Tables pair arguments with the path or body that must go out, or pair a reply with
 * the answer it must produce. Reading a page requires a session first of all, while the other
 * commands are also sent signed out. Sending needs the stored message back from the site, but a
 * read mark or a report is complete with any success status.
 */
#include "communities_fixture.h"

namespace quv::site::communities {
namespace {

// The page for a reply of "{}". One test compares it as text, so the member order matters as well.
constexpr const char* empty_chat
    = R"({"items":[],"more":false,"lastRead":null,"slow":null,"moderator":false})";

class Chat : public CommunitiesTest { };

TEST_F(Chat, page_needs_a_session_before_the_id_and_after_wins)
{
    // The id is invalid too, yet the missing session is what gets reported, so the session is
    // checked first.
    EXPECT_EQ(
        call("site_community_chat", { { "id", "a/b" } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
    sign_in();
    struct Row {
        json arguments;
        std::string path;
    };
    // "after" wins when both marks are given, and null counts as not given. Negative marks are
    // raised to 0, and 0 is still sent: it is a real position, not the same as leaving the mark
    // out.
    const Row rows[] = {
        { { { "id", "Team-Chat" } }, "communities/team-chat/chat" },
        { { { "id", "club" }, { "after", nullptr }, { "before", nullptr } }, "communities/club/chat" },
        { { { "id", "club" }, { "after", 5 }, { "before", 3 } }, "communities/club/chat?after=5" },
        { { { "id", "club" }, { "after", -3 } }, "communities/club/chat?after=0" },
        { { { "id", "club" }, { "after", 0 } }, "communities/club/chat?after=0" },
        { { { "id", "club" }, { "before", 0 } }, "communities/club/chat?before=0" },
        { { { "id", "club" }, { "before", -9 } }, "communities/club/chat?before=0" },
        { { { "id", "club" }, { "before", 77 } }, "communities/club/chat?before=77" },
    };
    for (const auto& row : rows) {
        transport.reply(200, "{}");
        auto answer = call("site_community_chat", row.arguments);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(last_path(), row.path) << row.arguments.dump();
        EXPECT_EQ(answer.value.dump(), empty_chat);
    }
    for (const char* id : { "a/b", "  " })
        EXPECT_EQ(call("site_community_chat", { { "id", id } }).value, validation("gecersiz", "community"));
    // Fractions and digit strings are not converted for a mark; they end as an argument error,
    // which is a plain string.
    for (const json& after : { json(1.5), json("7") })
        EXPECT_TRUE(call("site_community_chat", { { "id", "club" }, { "after", after } }).value.is_string());
    // Only the table rows reached the transport; neither sign_in nor the refused calls sent
    // anything.
    EXPECT_EQ(transport.sent(), std::size(rows));
}

TEST_F(Chat, pages_rename_the_read_mark_and_the_moderator_flag)
{
    sign_in();
    struct Row {
        std::string body;
        json answer;
    };
    // The site's last_read and mod become lastRead and moderator. Sending the output names instead
    // has no effect, as the second row shows. Marks and flags are read leniently: "17" becomes 17,
    // "1" and 1 become true, "soon" becomes null. Messages are stricter: a null or numeric text,
    // or a numeric sender id, refuses the whole page, as do a repeated member and a sixth element
    // in array form.
    const Row rows[] = {
        { R"({"last_read":"17","mod":"1","slow":30,"more":1})",
            json::parse(R"({"items":[],"more":true,"lastRead":17,"slow":30,"moderator":true})") },
        { R"({"last_read":"soon","lastRead":5,"moderator":true})", json::parse(empty_chat) },
        { R"({"last_read":null})", json::parse(empty_chat) },
        { R"({"items":[{"id":"7","text":"hi"},{"id":8,"text":"yo","at":"t","mine":"true","sender":{"id":"u1","name":"Ada","avatar":"m/u/1.webp"}}]})",
            json::parse(
                R"({"items":[{"id":7,"text":"hi","at":"","mine":false,"sender":null},)"
                R"({"id":8,"text":"yo","at":"t","mine":true,"sender":{"id":"u1","name":"Ada","handle":null,)"
                R"("mate":null,"avatar":"m/u/1.webp","staff":false}}],"more":false,"lastRead":null,)"
                R"("slow":null,"moderator":false})") },
        { R"([[[3,"x","t",false,null]],false,2,null,false])",
            json::parse(R"({"items":[{"id":3,"text":"x","at":"t","mine":false,"sender":null}],"more":false,)"
                        R"("lastRead":2,"slow":null,"moderator":false})") },
        { R"({"items":null})", bad_response(200) },
        { R"({"items":[{"text":null}]})", bad_response(200) },
        { R"({"items":[{"text":5}]})", bad_response(200) },
        { R"({"items":[{"sender":{"id":5}}]})", bad_response(200) },
        { R"({"mod":true,"mod":false})", bad_response(200) },
        { R"([[],false,null,null,false,"six"])", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_community_chat", { { "id", "club" } }).value, row.answer) << row.body;
    }
}

TEST_F(Chat, send_checks_the_text_and_needs_a_message_back)
{
    struct Row {
        std::string text;
        std::string outcome;
    };
    // Length is counted in UTF-16 units, where this emoji takes two: 501 of them make 1002 and
    // exceed the limit of 1000, although they are only 501 characters.
    const Row rows[] = {
        { "   ", "required/text" },
        { repeated("a", 1001), "too-long/text" },
        { repeated("\U0001F600", 501), "too-long/text" },
    };
    for (const auto& row : rows) {
        // The outcome packs code and field into one string, split at the slash.
        auto slash = row.outcome.find('/');
        EXPECT_EQ(call("site_community_chat_send", { { "id", "club" }, { "text", row.text } }).value,
            validation(row.outcome.substr(0, slash), row.outcome.substr(slash + 1)));
    }
    // The text is empty as well, so this row shows that the community is checked before the text.
    EXPECT_EQ(call("site_community_chat_send", { { "id", "a b" }, { "text", "" } }).value,
        validation("gecersiz", "community"));
    EXPECT_EQ(transport.sent(), 0u);

    // Signed out it is sent all the same.
    transport.reply(201, R"({"message":{"id":"7","text":"hi"}})");
    // 500 emoji are exactly 1000 units. The surrounding spaces would exceed that, so trimming has
    // to come before counting.
    auto sent = call("site_community_chat_send",
        { { "id", "Club" }, { "text", "  " + repeated("\U0001F600", 500) + " " } });
    EXPECT_EQ(sent.value,
        json({ { "id", 7 }, { "text", "hi" }, { "at", "" }, { "mine", false }, { "sender", nullptr } }));
    EXPECT_EQ(last_path(), "communities/club/chat");
    EXPECT_EQ(transport.last().body.value_or(""),
        R"({"action":"gonder","text":")" + repeated("\U0001F600", 500) + R"("})");
    EXPECT_EQ(cookie_header(), "");

    // With no message in the reply the error carries 201 although the site answered 200; a message
    // that is present but unreadable, as in the next step, keeps the real status.
    for (const char* body : { "{}", R"({"message":null})" }) {
        transport.reply(200, body);
        EXPECT_EQ(
            call("site_community_chat_send", { { "id", "club" }, { "text", "hi" } }).value, bad_response(201))
            << body;
    }
    transport.reply(200, R"({"message":{"text":null}})");
    EXPECT_EQ(
        call("site_community_chat_send", { { "id", "club" }, { "text", "hi" } }).value, bad_response(200));
    // The same code points at the text here, since that is the only content a message has.
    transport.reply(422, R"({"error":"icerik"})");
    EXPECT_EQ(call("site_community_chat_send", { { "id", "club" }, { "text", "hi" } }).value,
        json({ { "code", "icerik" }, { "field", "text" }, { "kind", "validation" } }));
    transport.reply(401, R"({"error":"oturum"})");
    EXPECT_EQ(call("site_community_chat_send", { { "id", "club" }, { "text", "hi" } }).value,
        json({ { "kind", "unauthenticated" } }));
}

TEST_F(Chat, read_and_report_bodies)
{
    struct Row {
        std::string command;
        json arguments;
        std::string body;
    };
    // A read mark below zero is raised to 0, but a reported message id goes out unchanged, even
    // -4. The note is trimmed and always present, as an empty string when blank or not given.
    const Row rows[] = {
        { "site_community_chat_read", { { "id", "Club" }, { "last", -4 } }, R"({"action":"okundu","id":0})" },
        { "site_community_chat_read", { { "id", "club" }, { "last", 42 } },
            R"({"action":"okundu","id":42})" },
        { "site_community_chat_report", { { "id", "club" }, { "message", -4 }, { "reason", "spam" } },
            R"({"action":"sikayet","id":-4,"note":"","reason":"spam"})" },
        { "site_community_chat_report",
            { { "id", "club" }, { "message", 0 }, { "reason", "taciz" }, { "note", "   " } },
            R"({"action":"sikayet","id":0,"note":"","reason":"taciz"})" },
        { "site_community_chat_report",
            { { "id", "club" }, { "message", 9 }, { "reason", "diger" }, { "note", " rude \n" } },
            R"({"action":"sikayet","id":9,"note":"rude","reason":"diger"})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, "{}");
        auto answer = call(row.command, row.arguments);
        EXPECT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value, json());
        EXPECT_EQ(last_path(), "communities/club/chat");
        EXPECT_EQ(transport.last().body.value_or(""), row.body);
    }
}

TEST_F(Chat, report_checks_before_sending)
{
    struct Row {
        json arguments;
        std::string outcome;
    };
    // The first row has a bad reason too, so the community is checked before it. Reasons must
    // match exactly, without trimming or lower-casing. 251 emoji are 502 UTF-16 units, too long
    // for a note.
    const Row rows[] = {
        { { { "id", "a b" }, { "message", 1 }, { "reason", "Spam" } }, "gecersiz/community" },
        { { { "id", "club" }, { "message", 1 }, { "reason", "Spam" } }, "gecersiz/reason" },
        { { { "id", "club" }, { "message", 1 }, { "reason", " spam" } }, "gecersiz/reason" },
        { { { "id", "club" }, { "message", 1 }, { "reason", "spam" },
              { "note", repeated("\U0001F600", 251) } },
            "too-long/note" },
    };
    for (const auto& row : rows) {
        auto slash = row.outcome.find('/');
        EXPECT_EQ(call("site_community_chat_report", row.arguments).value,
            validation(row.outcome.substr(0, slash), row.outcome.substr(slash + 1)))
            << row.arguments.dump();
    }
    for (const json& last : { json(1.5), json("3") })
        EXPECT_TRUE(
            call("site_community_chat_read", { { "id", "club" }, { "last", last } }).value.is_string());
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Chat, acknowledged_changes_take_any_2xx_body_of_the_site)
{
    // None of these bodies is an object, and one is empty. The status alone decides, so a change
    // the site has applied is never reported as failed because of its body.
    for (const char* body : { "", "null", "[1]" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_community_chat_read", { { "id", "club" }, { "last", 1 } }).value, json())
            << body;
        transport.reply(204, body);
        EXPECT_EQ(
            call("site_community_chat_report", { { "id", "club" }, { "message", 1 }, { "reason", "spam" } })
                .value,
            json())
            << body;
    }
    // That tolerance ends at the success statuses: a 403 still becomes an error of its own kind.
    transport.reply(403, R"({"error":"yasak"})");
    EXPECT_EQ(
        call("site_community_chat_read", { { "id", "club" }, { "last", 1 } }).value["kind"], "forbidden");
}

} // namespace
} // namespace quv::site::communities
