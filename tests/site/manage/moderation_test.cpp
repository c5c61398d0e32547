/*
 * Drives the management and visit commands by name against a scripted transport, then compares the
 * JSON answers with the exact URL and body that went out. Most tests walk a table whose last
 * column says what to expect: text that belongs in the request, or the field a refusal must name.
 * A row that should send gets its reply scripted before the call; a refused row gets none, and the
 * count of sent requests must not move. Other tests script the site's reply bodies to pin how they
 * are translated into answers.
 */
#include "site/commands/commands_fixture.h"

#include "site/manage/bind.h"

namespace quv::site::manage {
namespace {

using json = nlohmann::ordered_json;

class Moderation : public commands::CommandsTest {
protected:
    // A fatal failure here keeps the test body from running, so a binding problem shows up as
    // itself and not as a row of odd command answers.
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_manage_commands(dispatcher, state));
    }
};

TEST_F(Moderation, topic_actions_send_the_site_words)
{
    struct Row {
        std::string topic;
        std::string action;
        // A leading brace marks the body to be sent; other text is the field the refusal names.
        std::string outcome;
    };
    // The topic is trimmed but keeps its case, and 120 characters pass where 121 do not. The
    // action is matched exactly, so "Delete" and " pin" are refused. "a/b" with "close" is wrong
    // in both and answers "topic", which fixes the order of the two checks.
    const Row rows[] = {
        { " Abc_1 ", "lock", R"({"action":"kilit","id":"Abc_1"})" },
        { "t1", "delete", R"({"action":"sil","id":"t1"})" },
        { "t1", "pin", R"({"action":"sabitle","id":"t1"})" },
        { std::string(120, 'T'), "pin", R"({"action":"sabitle","id":")" + std::string(120, 'T') + "\"}" },
        { "t1", "Delete", "action" },
        { "t1", "close", "action" },
        { "t1", " pin", "action" },
        { "a/b", "lock", "topic" },
        { "a/b", "close", "topic" },
        { "  ", "lock", "topic" },
        { std::string(121, 'a'), "lock", "topic" },
    };
    for (const auto& row : rows) {
        // Taken before the call, so that an unchanged count proves the refusal was made locally.
        auto before = transport.sent();
        bool sends = row.outcome.starts_with('{');
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_manage_topic", { { "topic", row.topic }, { "action", row.action } });
        if (!sends) {
            EXPECT_EQ(answer.value, validation("gecersiz", row.outcome)) << row.topic << " " << row.action;
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        // The scripted body was "{}", yet the caller gets null: the site's body is not handed
        // through.
        EXPECT_EQ(answer.value, nullptr);
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/konular");
        EXPECT_EQ(transport.last().body, row.outcome);
    }
}

TEST_F(Moderation, chat_deletion_checks_the_community_then_the_message)
{
    struct Row {
        std::string id;
        std::int64_t message;
        std::string outcome;
    };
    // The community is trimmed and lower-cased, so " Club-A " becomes "club-a" in the URL, and the
    // message must be at least 1. The row with an empty community and message 0 fails both ways
    // and names the community, so that check comes first.
    const Row rows[] = {
        { " Club-A ", 1, "club-a" },
        { "club", 42, "club" },
        { "club", 0, "message" },
        { "club", -5, "message" },
        { "", 0, "community" },
        { "a.b", 5, "community" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        // The two field names stand for refusals here, so neither can serve as the community of a
        // row that sends.
        bool sends = row.outcome != "message" && row.outcome != "community";
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_manage_chat_delete", { { "id", row.id }, { "message", row.message } });
        if (!sends) {
            EXPECT_EQ(answer.value, validation("gecersiz", row.outcome)) << row.id << " " << row.message;
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/communities/" + row.outcome + "/chat");
        // The message goes out as a bare JSON number, unlike the topic id, which is a quoted
        // string.
        EXPECT_EQ(transport.last().body, R"({"action":"sil","id":)" + std::to_string(row.message) + "}");
    }
    // 3.0 is a floating-point JSON value, so it is refused although it is whole. The answer is
    // then a plain string and not a validation object with a field.
    EXPECT_TRUE(call("site_manage_chat_delete", { { "id", "club" }, { "message", 3.0 } }).value.is_string());
}

// Lock and pin switch a state, so a success must never be answered as a
// failure, whatever the site says beside it.
TEST_F(Moderation, any_success_body_of_the_site_is_success)
{
    for (const char* body : { "", "{}", "null" }) {
        transport.reply(204, body);
        EXPECT_EQ(call("site_manage_topic", { { "topic", "t1" }, { "action", "pin" } }).value, nullptr) << body;
        transport.reply(200, body);
        EXPECT_EQ(call("site_manage_chat_delete", { { "id", "club" }, { "message", 1 } }).value, nullptr) << body;
    }
    // The kind follows from the site's refusal. A missing "field" tells it apart from the local
    // validation errors, which name one.
    transport.reply(403, R"({"error":"yetki"})");
    auto refused = call("site_manage_topic", { { "topic", "t1" }, { "action", "lock" } });
    EXPECT_EQ(refused.value["kind"], "forbidden");
    EXPECT_FALSE(refused.value.contains("field"));
}

TEST_F(Moderation, audit_pages_check_the_cursor)
{
    struct Row {
        // Held as JSON so that a row can pass null as well as text.
        json before;
        std::string outcome;
    };
    // Null and blanks both mean the first page and add no query. " 1234 " is trimmed to
    // "?before=1234", while a letter or a seventeenth digit is refused.
    const Row rows[] = {
        { nullptr, "" },
        { "   ", "" },
        { " 1234 ", "?before=1234" },
        { "12a", "before" },
        { std::string(17, '1'), "before" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        // Only the field name "before" starts with 'b'; the query starts with '?', and an empty
        // outcome sends too.
        bool sends = !row.outcome.starts_with('b');
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_manage_audit", { { "id", "Club" }, { "before", row.before } });
        if (!sends) {
            EXPECT_EQ(answer.value, validation("gecersiz", row.outcome));
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/communities/club/denetim" + row.outcome);
        EXPECT_EQ(answer.value.dump(), R"({"items":[],"next":null})");
    }
    // Both arguments are wrong, and the community is the one reported.
    EXPECT_EQ(call("site_manage_audit", { { "id", " " }, { "before", "x" } }).value,
        validation("gecersiz", "community"));
}

TEST_F(Moderation, audit_entries_pass_as_the_site_writes_them)
{
    // Two entries are objects with loosely typed numbers and flags; the third is an array read by
    // position, as is its actor: id, name, handle, staff.
    transport.reply(200, R"({"items":[
        {"id":true,"actor":null,"action":"konu-kilit","target":"Title","detail":null,"at":" 1700000000000 ",
         "target_user":{"id":"u2","name":"Bo","staff":"1"}},
        {"id":"7","actor":{"id":"u1","name":"Ada","handle":"ada"},"action":"yeni-kelime","at":1.9,"other":[1]},
        [3,["u1","Ada",null,0],"rol",null,null,"yonetici",5]],"next":98765})");
    auto answer = call("site_manage_audit", { { "id", "club" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    // Numbers are converted: true becomes 1, "7" becomes 7, the padded time loses its blanks and
    // 1.9 is cut to 1. Staff "1" turns into true, and the numeric cursor 98765 becomes text.
    // Absent fields are filled with null, or false for staff, and the unknown "other" is dropped.
    EXPECT_EQ(answer.value.dump(),
        R"({"items":[)"
        R"({"id":1,"actor":null,"action":"konu-kilit","target":"Title",)"
        R"("targetUser":{"id":"u2","name":"Bo","handle":null,"staff":true},"detail":null,"at":1700000000000},)"
        R"({"id":7,"actor":{"id":"u1","name":"Ada","handle":"ada","staff":false},"action":"yeni-kelime",)"
        R"("target":null,"targetUser":null,"detail":null,"at":1},)"
        R"({"id":3,"actor":{"id":"u1","name":"Ada","handle":null,"staff":false},"action":"rol","target":null,)"
        R"("targetUser":null,"detail":"yonetici","at":5}],"next":"98765"})");
    transport.reply(200, R"({"next":""})");
    EXPECT_EQ(call("site_manage_audit", { { "id", "club" } }).value.dump(), R"({"items":[],"next":null})");
    // Leniency stops at numbers and flags: a number or boolean where text belongs spoils the whole
    // page. So do a null entry, an object for the list, a repeated "items" key, an array entry
    // with eight elements and an empty body.
    for (const char* body : { R"({"items":[{"action":5}]})", R"({"items":[{"detail":5}]})",
             R"({"items":[{"actor":{"id":1}}]})", R"({"items":[{"target":true}]})", R"({"items":[null]})",
             R"({"items":{}})", R"({"items":[],"items":[]})", R"({"items":[[1,null,"a",null,null,null,2,3]]})", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_manage_audit", { { "id", "club" } }).value,
            json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    }
}

TEST_F(Moderation, visits_send_only_the_vocabulary)
{
    struct Row {
        json visit;
        // Empty when the visit must be refused before anything is sent.
        std::string body;
    };
    // An unknown source falls back to "dogrudan", with no trimming or case folding. Unknown tabs
    // are dropped and repeats collapse in first-seen order, so sohbet, ayarlar, sohbet, konular
    // leaves sohbet, konular. Clicks need a known name and a count above zero. An array gives
    // source, tabs and clicks by position and may stop early, but a fourth element is refused.
    // Wrong types are refused, not dropped: null is accepted for the source only, and
    // 18446744073709551615 does not fit a signed 64-bit count.
    const Row rows[] = {
        { json::object(), R"({"clicks":{},"s":"dogrudan","tabs":[]})" },
        { { { "source", nullptr }, { "tabs", json::array() } }, R"({"clicks":{},"s":"dogrudan","tabs":[]})" },
        { { { "source", "arama" } }, R"({"clicks":{},"s":"arama","tabs":[]})" },
        { { { "source", "Arama" } }, R"({"clicks":{},"s":"dogrudan","tabs":[]})" },
        { { { "source", " arama" } }, R"({"clicks":{},"s":"dogrudan","tabs":[]})" },
        { { { "source", "reklam" } }, R"({"clicks":{},"s":"dogrudan","tabs":[]})" },
        { { { "tabs", { "sohbet", "ayarlar", "sohbet", "konular" } } },
            R"({"clicks":{},"s":"dogrudan","tabs":["sohbet","konular"]})" },
        { { { "clicks", { { "uye", 2 }, { "konu", 0 }, { "katil", -1 }, { "reklam", 5 }, { "skill", 3 } } } },
            R"({"clicks":{"skill":3,"uye":2},"s":"dogrudan","tabs":[]})" },
        { json::array({ "dis", { "guncellemeler", "destek" }, { { "katil", 1 } } }),
            R"({"clicks":{"katil":1},"s":"dis","tabs":["guncellemeler","destek"]})" },
        { json::array({ "profil" }), R"({"clicks":{},"s":"profil","tabs":[]})" },
        { { { "source", 5 } }, "" },
        { { { "tabs", { 1 } } }, "" },
        { { { "tabs", nullptr } }, "" },
        { { { "clicks", { { "uye", 1.5 } } } }, "" },
        { { { "clicks", { { "uye", 18446744073709551615u } } } }, "" },
        { { { "clicks", nullptr } }, "" },
        { json::array({ "dis", json::array(), json::object(), 1 }), "" },
        { "dis", "" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        if (!row.body.empty())
            transport.reply(204);
        auto answer = call("site_community_visit", { { "id", " Club " }, { "visit", row.visit } });
        if (row.body.empty()) {
            EXPECT_TRUE(answer.value.is_string()) << row.visit.dump() << answer.value.dump();
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << row.visit.dump() << answer.value.dump();
        EXPECT_EQ(answer.value, nullptr);
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/communities/club/iz");
        EXPECT_EQ(transport.last().body, row.body) << row.visit.dump();
        // A visit is expected to carry no cookie.
        EXPECT_EQ(cookie_header(), "");
    }
    // A page that is not the site's word is no recorded visit.
    transport.reply(200, "not json");
    EXPECT_EQ(call("site_community_visit", { { "id", "club" }, { "visit", json::object() } }).value,
        bad_response(200));
    EXPECT_EQ(call("site_community_visit", { { "id", "  " }, { "visit", json::object() } }).value,
        validation("gecersiz", "community"));
}

} // namespace
} // namespace quv::site::manage
