/*
 * Tests the commands for a community's page, member lists and member actions, from argument checks
 * to the exact URL or body sent and the answer read back. Each test walks a table: it queues a
 * reply when a row should send, makes the call, then compares the last request and the dumped
 * answer. Rows that must be refused also check that the request count did not move. Members and
 * their roles travel under the site's own words, so the tables also fix the translation between
 * those and the command's names.
 */
#include "site/commands/commands_fixture.h"

#include "site/manage/bind.h"
#include "site/manage/members.h"

namespace quv::site::manage {
namespace {

using json = nlohmann::ordered_json;

// Ends in the lower-case id, while the tests pass "Ada-Club", so a matching URL shows that the id
// was normalised.
constexpr std::string_view community_url = "https://quvskills.example/api/communities/ada-club";

class Manage : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        // The fixture has to build dispatcher and state before the commands can be bound to them.
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_manage_commands(dispatcher, state));
    }
};

TEST_F(Manage, page_answers_the_pending_transfer)
{
    struct Row {
        const char* body;
        const char* answer;
    };
    // A transfer without a recipient, either empty or null, is answered as no transfer. A missing
    // until becomes 0, while "12", true and 1.9 become 12, 1 and 1. Both the transfer and the
    // outer object may also come as arrays read by position, so ["u3",1.9] means recipient u3
    // until 1.
    const Row rows[] = {
        { R"({"name":"Ada Club","members":3})", R"({"transfer":null})" },
        { R"({"transfer":null})", R"({"transfer":null})" },
        { R"({"transfer":{"to":"","until":5}})", R"({"transfer":null})" },
        { R"({"transfer":{"to":null,"until":5}})", R"({"transfer":null})" },
        { R"({"transfer":{"to":"u2"}})", R"({"transfer":{"to":"u2","until":0}})" },
        { R"({"transfer":{"to":"u2","until":"12"}})", R"({"transfer":{"to":"u2","until":12}})" },
        { R"({"transfer":{"until":true,"to":"u2","x":1}})", R"({"transfer":{"to":"u2","until":1}})" },
        { R"({"transfer":["u3",1.9]})", R"({"transfer":{"to":"u3","until":1}})" },
        { R"([{"to":"u4","until":7}])", R"({"transfer":{"to":"u4","until":7}})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        auto answer = call("site_manage_page", { { "id", " Ada-Club " } });
        ASSERT_TRUE(answer.ok) << row.body << answer.value.dump();
        EXPECT_EQ(transport.last().url, community_url);
        EXPECT_EQ(answer.value.dump(), row.answer) << row.body;
    }
    // Numbers are lenient but the recipient is not: to must be a string or null, and false is
    // refused. Repeating a known key is refused on both levels, even when both values are null.
    for (const char* body : { R"({"transfer":{"to":5}})", R"({"transfer":{"to":false}})",
             R"({"transfer":null,"transfer":null})", R"({"transfer":{"to":"a","to":"b"}})", R"({"transfer":"u2"})",
             "", "{} x" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_manage_page", { { "id", "ada-club" } }).value, bad_response(200)) << body;
    }
    auto before = transport.sent();
    // A dot is not allowed in an id, so the call stops before a URL is built.
    EXPECT_EQ(call("site_manage_page", { { "id", "ada.club" } }).value, validation("gecersiz", "community"));
    EXPECT_EQ(transport.sent(), before);
}

TEST_F(Manage, member_lists_need_a_session_first)
{
    // The id and the list are both invalid, yet the missing session is reported: it is checked
    // before any argument rule.
    EXPECT_EQ(call("site_manage_members", { { "id", "" }, { "list", "x" } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Manage, member_lists_check_then_query)
{
    sign_in();
    struct Row {
        json arguments;
        // Text starting with "?" is the query expected after /members; anything else names the
        // refused field.
        std::string outcome;
    };
    // Only team true adds rol=ekip; false and null leave it out. before is trimmed, dropped when
    // blank, and sent as text, so "0042" keeps its zeros; letters or 17 digits are refused. list
    // is neither trimmed nor lower-cased, and is checked before the cursor, as the row with an
    // empty list and "x" shows.
    const Row rows[] = {
        { { { "list", "uye" }, { "team", true } }, "?state=uye&rol=ekip" },
        { { { "list", "uye" }, { "team", false }, { "before", " 123 " } }, "?state=uye&before=123" },
        { { { "list", "istek" }, { "team", nullptr }, { "before", "   " } }, "?state=istek" },
        { { { "list", "davet" }, { "before", nullptr } }, "?state=davet" },
        { { { "list", "yasakli" }, { "team", true }, { "before", "0042" } }, "?state=yasakli&rol=ekip&before=0042" },
        { { { "list", "UYE" } }, "list" },
        { { { "list", "uye " } }, "list" },
        { { { "list", "" }, { "before", "x" } }, "list" },
        { { { "list", "uye" }, { "before", "12a" } }, "before" },
        { { { "list", "uye" }, { "before", "12345678901234567" } }, "before" },
    };
    // Taken by value because the id is added to the arguments, which the const table would not
    // allow.
    for (auto row : rows) {
        row.arguments["id"] = "Ada-Club";
        auto before = transport.sent();
        bool sends = row.outcome.starts_with('?');
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_manage_members", row.arguments);
        if (!sends) {
            EXPECT_EQ(answer.value, validation("gecersiz", row.outcome)) << row.arguments.dump();
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, std::string(community_url) + "/members" + row.outcome);
        // An empty object is a valid page: no items and no further cursor.
        EXPECT_EQ(answer.value.dump(), R"({"items":[],"next":null})");
    }
    // The list "x" is wrong too, so this shows that the community is checked first.
    EXPECT_EQ(call("site_manage_members", { { "id", "a b" }, { "list", "x" } }).value,
        validation("gecersiz", "community"));
    // The number 1 is not accepted for a boolean argument, although the same looseness is allowed
    // in the site's answers below.
    EXPECT_TRUE(call("site_manage_members", { { "id", "a" }, { "list", "uye" }, { "team", 1 } }).value.is_string());
}

TEST_F(Manage, member_pages_read_loosely_typed_people)
{
    sign_in();
    // The array item gives the field order: id, name, handle, mate, avatar, role, state,
    // joined_at, perms, staff. Numbers may be text or booleans, so perms "15" is 15 and true is 1.
    // Staff "1" is true but "yes" is false. next 0 is answered as the text "0" and not as null, so
    // it still counts as a cursor.
    transport.reply(200, R"({"items":[
        {"id":"u1","name":"Ada","handle":"ada","role":"sahip","state":"uye","joined_at":"1700000000000","perms":"15",
         "staff":"1","extra":true},
        {"id":"u2","staff":"yes","perms":true,"joined_at":1.5},
        ["u3","Cem",null,"mate",null,"yonetici","uye",5,127,1]],"next":0})");
    auto answer = call("site_manage_members", { { "id", "club" }, { "list", "uye" } });
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(),
        R"({"items":[)"
        R"({"id":"u1","name":"Ada","handle":"ada","mate":null,"avatar":null,"role":"sahip","state":"uye",)"
        R"("joinedAt":1700000000000,"perms":15,"staff":true},)"
        R"({"id":"u2","name":"","handle":null,"mate":null,"avatar":null,"role":null,"state":null,"joinedAt":1,)"
        R"("perms":1,"staff":false},)"
        R"({"id":"u3","name":"Cem","handle":null,"mate":"mate","avatar":null,"role":"yonetici","state":"uye",)"
        R"("joinedAt":5,"perms":127,"staff":true}],"next":"0"})");
    // A missing name reads as empty, but a present one must be a string, and id may not be null.
    // The array has eleven values for ten fields and is refused, not cut short.
    for (const char* body : { R"({"items":[{"id":null}]})", R"({"items":[{"name":3}]})", R"({"items":null})",
             R"({"items":[["a","b",null,null,null,null,null,null,null,false,"extra"]]})" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_manage_members", { { "id", "club" }, { "list", "uye" } }).value, bad_response(200))
            << body;
    }
}

TEST_F(Manage, member_actions_send_exact_bodies_or_fail_first)
{
    struct Row {
        json action;
        // Text starting with "{" is the exact body to send, an empty string means the action could
        // not be read at all, and any other text is the field that failed validation.
        std::string outcome;
    };
    // Users lose outer spaces and leading @ signs, so " @@ada " is sent as ada. The role moderator
    // becomes yonetici and member becomes uye; perms goes along only with the former, so 999
    // beside member is dropped unchecked. Perms run from 0 to 127. For a role change the checks go
    // role, user, perms: an unknown role hides an empty user, which in turn hides perms 999. -1 is
    // read and then refused by range, whereas 3.0, "3" and 18446744073709551615 cannot be read.
    const Row rows[] = {
        { { { "action", "accept" }, { "user", " @@ada " } }, R"({"action":"kabul","user":"ada"})" },
        { { { "action", "decline" }, { "user", "u-1_x" } }, R"({"action":"reddet","user":"u-1_x"})" },
        { { { "action", "invite" }, { "user", "Ada" }, { "other", 1 } }, R"({"action":"davet","user":"Ada"})" },
        { { { "action", "remove" }, { "user", "ada" } }, R"({"action":"at","user":"ada"})" },
        { { { "action", "ban" }, { "user", "ada" } }, R"({"action":"yasakla","user":"ada"})" },
        { { { "action", "unban" }, { "user", "ada" } }, R"({"action":"yasak-kaldir","user":"ada"})" },
        { { { "action", "transfer" }, { "user", "ada" } }, R"({"action":"devir","user":"ada"})" },
        { { { "action", "transferCancel" }, { "user", "ignored" } }, R"({"action":"devir-iptal"})" },
        { { { "action", "transferAccept" } }, R"({"action":"devir-kabul"})" },
        { { { "action", "role" }, { "user", "ada" }, { "role", "moderator" }, { "perms", 15 } },
            R"({"action":"rol","perms":15,"role":"yonetici","user":"ada"})" },
        { { { "action", "role" }, { "user", "ada" }, { "role", "yonetici" } },
            R"({"action":"rol","role":"yonetici","user":"ada"})" },
        { { { "action", "role" }, { "user", "ada" }, { "role", "yonetici" }, { "perms", nullptr } },
            R"({"action":"rol","role":"yonetici","user":"ada"})" },
        { { { "action", "role" }, { "user", "ada" }, { "role", "member" }, { "perms", 999 } },
            R"({"action":"rol","role":"uye","user":"ada"})" },
        { { { "action", "role" }, { "user", "ada" }, { "role", "uye" } }, R"({"action":"rol","role":"uye","user":"ada"})" },
        { { { "action", "perms" }, { "user", "ada" }, { "perms", 0 } }, R"({"action":"izin","perms":0,"user":"ada"})" },
        { { { "action", "perms" }, { "user", "ada" }, { "perms", 127 } }, R"({"action":"izin","perms":127,"user":"ada"})" },
        { json::array({ "accept", "ada" }), R"({"action":"kabul","user":"ada"})" },
        { json::array({ "role", "ada", "moderator", 3 }), R"({"action":"rol","perms":3,"role":"yonetici","user":"ada"})" },
        { json::array({ "role", "ada", "moderator" }), R"({"action":"rol","role":"yonetici","user":"ada"})" },
        { json::array({ "transferAccept" }), R"({"action":"devir-kabul"})" },
        { { { "action", "accept" }, { "user", "@" } }, "user" },
        { { { "action", "accept" }, { "user", std::string(65, 'a') } }, "user" },
        { { { "action", "accept" }, { "user", "a.b" } }, "user" },
        { { { "action", "accept" }, { "user", "" } }, "user" },
        { { { "action", "role" }, { "user", "" }, { "role", "admin" } }, "role" },
        { { { "action", "role" }, { "user", "ada" }, { "role", "Moderator" } }, "role" },
        { { { "action", "role" }, { "user", "" }, { "role", "moderator" }, { "perms", 999 } }, "user" },
        { { { "action", "role" }, { "user", "ada" }, { "role", "moderator" }, { "perms", 128 } }, "perms" },
        { { { "action", "perms" }, { "user", "ada" }, { "perms", 128 } }, "perms" },
        { { { "action", "perms" }, { "user", "ada" }, { "perms", -1 } }, "perms" },
        { { { "action", "perms" }, { "user", "a b" }, { "perms", -1 } }, "user" },
        { { { "action", "Accept" }, { "user", "ada" } }, "" },
        { { { "user", "ada" } }, "" },
        { { { "action", "accept" } }, "" },
        { { { "action", "accept" }, { "user", 5 } }, "" },
        { { { "action", "perms" }, { "user", "ada" } }, "" },
        { { { "action", "perms" }, { "user", "ada" }, { "perms", 3.0 } }, "" },
        { { { "action", "perms" }, { "user", "ada" }, { "perms", "3" } }, "" },
        { { { "action", "perms" }, { "user", "ada" }, { "perms", 18446744073709551615u } }, "" },
        { json::array({ "transferAccept", "x" }), "" },
        { "accept", "" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        bool sends = row.outcome.starts_with('{');
        // Queued only for rows that send, so a refused action leaves no unused reply for the next
        // row.
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_manage_member", { { "id", "Ada-Club" }, { "action", row.action } });
        if (sends) {
            ASSERT_TRUE(answer.ok) << row.action.dump() << answer.value.dump();
            EXPECT_EQ(transport.last().url, std::string(community_url) + "/members");
            EXPECT_EQ(transport.last().body, row.outcome) << row.action.dump();
            // Each field the site leaves out is answered as null, so the keys are present even for
            // an empty object.
            EXPECT_EQ(answer.value.dump(), R"({"state":null,"role":null,"perms":null,"transfer":null})");
            continue;
        }
        // Checked for both kinds of refusal, unreadable actions and invalid fields.
        EXPECT_EQ(transport.sent(), before) << row.action.dump();
        if (row.outcome.empty()) {
            // Must stop on failure, because get<std::string> below throws for a value that is not
            // a string.
            ASSERT_TRUE(answer.value.is_string()) << row.action.dump() << answer.value.dump();
            // Only the start is fixed, as the detail after it depends on what was wrong with the
            // action.
            EXPECT_TRUE(answer.value.get<std::string>().starts_with(
                "invalid args `action` for command `site_manage_member`: "))
                << answer.value.dump();
        } else {
            EXPECT_EQ(answer.value, validation("gecersiz", row.outcome)) << row.action.dump();
        }
    }
    // The action lacks its user and role, and the id is bad as well. The string answer shows that
    // arguments are read in full before the community is validated.
    EXPECT_EQ(call("site_manage_member", { { "id", "a/b" }, { "action", { { "action", "role" } } } }).value.is_string(),
        true);
    // Here the action can be read but its user is empty after the @ is removed. With both id and
    // user invalid, the community is reported first.
    EXPECT_EQ(call("site_manage_member", { { "id", "a/b" }, { "action", { { "action", "accept" }, { "user", "@" } } } })
                  .value,
        validation("gecersiz", "community"));
}

TEST_F(Manage, member_results_pass_the_site_state_on)
{
    struct Row {
        const char* body;
        const char* answer;
    };
    // Unlike the page command, a transfer with an empty or null recipient is kept here and
    // answered with an empty to. Perms tells missing from zero: left out it stays null, while
    // false is read as 0. The array row is taken as state, role, perms.
    const Row rows[] = {
        { R"({"state":"uye","role":"yonetici","perms":"15","x":1})",
            R"({"state":"uye","role":"yonetici","perms":15,"transfer":null})" },
        { R"({"transfer":{"to":"","until":"9"}})", R"({"state":null,"role":null,"perms":null,"transfer":{"to":"","until":9}})" },
        { R"({"transfer":{"to":null}})", R"({"state":null,"role":null,"perms":null,"transfer":{"to":"","until":0}})" },
        { R"(["istek",null,false])", R"({"state":"istek","role":null,"perms":0,"transfer":null})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        // transferCancel needs no user, which keeps the request plain and leaves only the reading
        // of the answer under test.
        auto answer = call("site_manage_member", { { "id", "club" }, { "action", { { "action", "transferCancel" } } } });
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value.dump(), row.answer);
    }
    // Member actions do read the body of a 200, so an empty one is a bad response here, as is a
    // state or recipient that is a number.
    for (const char* body : { "", R"({"state":1})", R"({"transfer":{"to":7}})" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_manage_member", { { "id", "club" }, { "action", { { "action", "transferAccept" } } } }).value,
            bad_response(200))
            << body;
    }
}

} // namespace
} // namespace quv::site::manage
