/*
 * Runs the account, profile, developer and payout commands against scripted site answers and
 * checks both directions: the JSON answered to the caller and the request sent to the site. An
 * account update first needs a session, then passes local checks, then posts the change, and
 * finally reads api/me for the user it answers with. Replies are consumed in that order, so a test
 * scripts the answer to the change before the answer to the read. Request counts show which
 * refusals happen locally, before anything is sent.
 */
#include "commands_fixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace quv::site::commands {
namespace {

// Builds the arguments of site_account_update: the outer "action" is the name of the command's
// argument, the inner one selects what to do. For example, action("locale", {{"locale", "en"}})
// gives {"action":{"action":"locale","locale":"en"}}.
json action(std::string_view name, json members = json::object())
{
    json out = { { "action", name } };
    for (auto& [key, value] : members.items())
        out[key] = value;
    return json { { "action", out } };
}

class Account : public CommandsTest {
protected:
    // Signed in as Ada, whose user the session knows.
    void sign_in_as_ada()
    {
        // The stored token alone leaves the user unknown; the me() call fills it in. This costs
        // one request, so tests that count requests take their starting number afterwards.
        sign_in();
        transport.reply(200, ada);
        ASSERT_TRUE(state->client->me());
    }

    std::optional<std::string> sent_after_update(const json& arguments)
    {
        // The first reply answers the change, the second the read of the user that follows it.
        transport.reply(200, "{}");
        transport.reply(200, ada);
        // The transport keeps the earlier requests too, so the number sent so far is the index of
        // the change, and the next index is that of the read.
        auto before = transport.sent();
        auto answer = call("site_account_update", arguments);
        EXPECT_TRUE(answer.ok) << answer.value.dump();
        auto requests = transport.requests();
        EXPECT_EQ(requests.size(), before + 2);
        EXPECT_EQ(requests[before].url, "https://quvskills.example/api/account");
        EXPECT_EQ(requests[before + 1].url, "https://quvskills.example/api/me");
        return requests[before].body;
    }
};

TEST_F(Account, every_action_without_a_session_is_unauthenticated)
{
    // Some of these would also fail the local checks, such as the empty current password. They
    // must still answer unauthenticated, because the session is checked first.
    for (const auto& arguments :
        { action("rename", { { "name", "A" } }), action("locale", { { "locale", "en" } }),
            action("changePassword", { { "current", "" }, { "next", "" } }), action("signOutEverywhere"),
            action("delete", { { "current", "" } }) }) {
        auto answer = call("site_account_update", arguments);
        EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } })) << arguments.dump();
    }
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Account, bodies_of_the_actions)
{
    sign_in_as_ada();
    // The name is measured after trimming: 43 characters come in and the 40 that remain are
    // accepted. Only the exact text "en" selects English; other case, a region suffix or an empty
    // value falls back to "tr". Passwords are sent as typed, since a password made of spaces must
    // not turn into an empty one, and "next" travels as "password". A member that an action does
    // not use stays out of the body.
    const std::pair<json, std::string> cases[] = {
        { action("rename", { { "name", "  " + std::string(40, 'n') + " " } }),
            R"({"action":"ad","name":")" + std::string(40, 'n') + R"("})" },
        { action("rename", { { "name", std::string(20 * 4, '\0') } }), "" }, // replaced below
        { action("locale", { { "locale", "en" } }), R"({"action":"dil","locale":"en"})" },
        { action("locale", { { "locale", "EN" } }), R"({"action":"dil","locale":"tr"})" },
        { action("locale", { { "locale", "en-US" } }), R"({"action":"dil","locale":"tr"})" },
        { action("locale", { { "locale", "" } }), R"({"action":"dil","locale":"tr"})" },
        { action("changePassword", { { "current", "   " }, { "next", "correct horse battery" } }),
            R"({"action":"sifre","current":"   ","password":"correct horse battery"})" },
        { action("delete", { { "current", "pw" } }), R"({"action":"sil","current":"pw"})" },
        { action("signOutEverywhere", { { "name", "ignored" } }), R"({"action":"cikis"})" },
    };
    // Each character takes four bytes in UTF-8 and two units in UTF-16. Twenty make 80 bytes but
    // 40 units, which is just accepted, so the limit of 40 is not counted in bytes.
    std::string astral;
    for (int i = 0; i < 20; ++i)
        astral += "\xF0\x9F\x98\x80";
    // Bound by value, because the cases are const and the row with an empty body is completed here
    // before use.
    for (auto [arguments, body] : cases) {
        if (body.empty()) {
            arguments["action"]["name"] = astral;
            body = R"({"action":"ad","name":")" + astral + R"("})";
        }
        EXPECT_EQ(sent_after_update(arguments), body) << arguments.dump();
    }
}

TEST_F(Account, local_checks_of_the_actions)
{
    sign_in_as_ada();
    std::string astral;
    // One more than the accepted twenty: 21 characters are 42 UTF-16 units, over the limit of 40.
    // Counting code points would let this through.
    for (int i = 0; i < 21; ++i)
        astral += "\xF0\x9F\x98\x80";
    // "  a" has three characters but only one after trimming. With several faults the first field
    // wins: an empty current password is reported although the new one is just "x". The two rows
    // refused as zayif-sifre reuse Ada's address and, in lower case, her name.
    const std::pair<json, json> cases[] = {
        { action("rename", { { "name", "  a" } }), validation("too-short", "name") },
        { action("rename", { { "name", std::string(41, 'n') } }), validation("too-long", "name") },
        { action("rename", { { "name", astral } }), validation("too-long", "name") },
        { action("changePassword", { { "current", "" }, { "next", "x" } }),
            validation("required", "current") },
        { action("changePassword", { { "current", "pw" }, { "next", "ada@example.com" } }),
            validation("zayif-sifre", "next") },
        { action("changePassword", { { "current", "pw" }, { "next", "ada" } }),
            validation("zayif-sifre", "next") },
        { action("delete", { { "current", "" } }), validation("required", "current") },
    };
    auto before = transport.sent();
    for (const auto& [arguments, error] : cases)
        EXPECT_EQ(call("site_account_update", arguments).value, error) << arguments.dump();
    // Nothing was scripted for these calls; an unchanged count shows that the refusals came from
    // the local checks.
    EXPECT_EQ(transport.sent(), before);
}

TEST_F(Account, unreadable_actions_are_argument_errors)
{
    sign_in_as_ada();
    // Action names are case-sensitive, and a missing or wrongly typed member fails while the
    // arguments are read. Such errors are answered as plain text, unlike the error objects of the
    // local checks.
    for (const auto& arguments :
        { action("Rename", { { "name", "Ada" } }), action("rename"), action("rename", { { "name", 5 } }) }) {
        auto answer = call("site_account_update", arguments);
        EXPECT_FALSE(answer.ok);
        // Asserted and not merely expected, because get<std::string>() throws on any other type.
        ASSERT_TRUE(answer.value.is_string()) << arguments.dump();
        EXPECT_TRUE(answer.value.get<std::string>().starts_with(
            "invalid args `action` for command `site_account_update`"))
            << answer.value.get<std::string>();
    }
    EXPECT_THAT(call("site_account_update", action("rename")).value.get<std::string>(),
        ::testing::HasSubstr("missing field `name`"));
}

TEST_F(Account, refusals_of_rename_and_password_name_their_field)
{
    sign_in_as_ada();
    transport.reply(400, R"({"error":"ayrilmis"})");
    // The site sends only a code. The command adds the field, here "name", so that the caller can
    // show the refusal beside the right input.
    EXPECT_EQ(call("site_account_update", action("rename", { { "name", "Ada" } })).value,
        validation("ayrilmis", "name"));
    transport.reply(400, R"({"error":"zayif-sifre"})");
    // A password refusal is put on "next", the new password, and not on "current".
    EXPECT_EQ(call("site_account_update",
                  action("changePassword", { { "current", "pw" }, { "next", "correct horse" } }))
                  .value,
        validation("zayif-sifre", "next"));
}

TEST_F(Account, delete_that_clears_the_session_answers_no_user_and_reports_it)
{
    sign_in_as_ada();
    // An empty cookie with Max-Age=0 is how the site ends the session; the body may be empty. The
    // read that follows then finds nobody.
    transport.reply(200, "", set_cookie("", 0));
    transport.reply(200, nobody);
    auto answer = call("site_account_update", action("delete", { { "current", "pw" } }));
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value["user"], nullptr);
    EXPECT_FALSE(std::filesystem::exists(state->client->session_file()));
    // This literal lists the members in the order of the payload, which matters because
    // ordered_json compares objects member by member in sequence.
    EXPECT_EQ(
        last_event_payload(), json({ { "signedIn", false }, { "user", nullptr }, { "protected", true } }));
}

// A change the site made is never answered as failed: the user would make
// it again, and a second password change or deletion is refused.
TEST_F(Account, a_change_made_is_answered_as_made_when_the_snapshot_cannot_be_read)
{
    struct Row {
        const char* label;
        std::function<void()> script_read;
        transport::Headers post_cookie;
        // The user's name in the answer; none when it answers signed out.
        json user_name;
    };
    // The failures are scripted for the read, after the change has been accepted. When only the
    // read fails, the user already known to the session is answered. The last two rows end signed
    // out: one because the change itself cleared the cookie, the other because the site refused
    // the token with 401.
    const Row rows[] = {
        { "offline", [&] { transport.go_offline(); }, {}, "Ada" },
        { "timed_out", [&] { transport.time_out(); }, {}, "Ada" },
        { "server_error", [&] { transport.reply(502, "<html>Bad gateway</html>"); }, {}, "Ada" },
        { "session_ended_by_the_change", [&] { transport.go_offline(); }, set_cookie("", 0), nullptr },
        { "token_refused_by_the_read", [&] { transport.reply(401, R"({"error":"oturum"})"); }, {}, nullptr },
    };
    for (const auto& row : rows) {
        // Needed in every round, since the last two rows end the session.
        sign_in_as_ada();
        transport.reply(200, R"({"ok":true})", row.post_cookie);
        row.script_read();
        auto answer = call("site_account_update",
            action("changePassword", { { "current", "pw" }, { "next", "correct horse battery" } }));
        ASSERT_TRUE(answer.ok) << row.label << answer.value.dump();
        const auto& user = answer.value["user"];
        // A const null value cannot be indexed by name, so null is singled out before the name is
        // read.
        EXPECT_EQ(user.is_null() ? json(nullptr) : user["name"], row.user_name) << row.label;
        // The read is attempted even in the row where the change has already ended the session.
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/me") << row.label;
    }
}

TEST_F(Account, profile_reads_own_or_anyone)
{
    // A null id asks for the caller's own profile, which needs a session. A blank id is not
    // treated as null; it is refused as invalid.
    EXPECT_EQ(call("site_profile", { { "id", nullptr } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(call("site_profile", { { "id", " " } }).value, validation("gecersiz", "id"));
    EXPECT_EQ(transport.sent(), 0u);

    transport.reply(200, R"({"name":"Bob","z":1,"a":[1]})");
    // No one is signed in at this point: reading somebody else's profile works without a session.
    // The id is trimmed before it goes into the address.
    auto answer = call("site_profile", { { "id", " bob_1 " } });
    ASSERT_TRUE(answer.ok);
    // The members come back sorted by name, not in the order the site sent them, and this
    // comparison depends on that order.
    EXPECT_EQ(answer.value, json::parse(R"({"a":[1],"name":"Bob","z":1})"));
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/profil?id=bob_1");

    sign_in();
    transport.reply(200, "[]");
    EXPECT_TRUE(call("site_profile").ok);
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/profil");
    transport.reply(200, "not json");
    // A 200 whose body is not JSON counts as a server error, and the real status is kept in it.
    EXPECT_EQ(
        call("site_profile").value, json::parse(R"({"code":"bad-response","kind":"server","status":200})"));
}

TEST_F(Account, profile_update_bodies)
{
    transport.reply(200, "{}");
    // A blank motto is trimmed to empty and sent, and an absent mate is sent as null.
    ASSERT_TRUE(call("site_profile_update", { { "motto", "  " }, { "open", true } }).ok);
    EXPECT_EQ(transport.last().body, R"({"mate":null,"motto":"","open":true})");
    transport.reply(200, "{}");
    ASSERT_TRUE(
        call("site_profile_update", { { "motto", " hi " }, { "mate", " as is " }, { "open", false } }).ok);
    // The motto is trimmed, while mate is passed on with its spaces.
    EXPECT_EQ(transport.last().body, R"({"mate":" as is ","motto":"hi","open":false})");
    EXPECT_EQ(call("site_profile_update", { { "motto", std::string(81, 'm') }, { "open", true } }).value,
        validation("too-long", "motto"));
    // Without "open" the arguments cannot be read, so the answer is not an error object as it is
    // for the overlong motto.
    EXPECT_FALSE(call("site_profile_update", { { "motto", "hi" } }).value.is_object());
    EXPECT_EQ(transport.sent(), 2u);
}

TEST_F(Account, developer_application_checks)
{
    const std::string pitch(30, 'p');
    const std::string good = "https://ok.example";
    // Eight characters of scheme plus 200 make 208, the greatest length accepted; the row that
    // appends one "x" is refused at 209.
    const std::string longest = "https://" + std::string(200, 'x');
    // Each row breaks one rule: a pitch of 29 characters where 30 pass, four links, a scheme in
    // upper case, a space inside, a link that is too short, one that is too long, and a quotation
    // mark.
    const std::pair<json, json> cases[] = {
        { { { "pitch", std::string(29, 'p') }, { "links", json::array() } },
            validation("too-short", "pitch") },
        { { { "pitch", pitch }, { "links", { "a", "b", "c", "d" } } }, validation("too-many", "links") },
        { { { "pitch", pitch }, { "links", { "HTTPS://ok.example" } } }, validation("gecersiz", "links") },
        { { { "pitch", pitch }, { "links", { "https://o k.example" } } }, validation("gecersiz", "links") },
        { { { "pitch", pitch }, { "links", { "https://a.b" } } }, validation("gecersiz", "links") },
        { { { "pitch", pitch }, { "links", { longest + "x" } } }, validation("gecersiz", "links") },
        { { { "pitch", pitch }, { "links", { "https://a.example/\"" } } }, validation("gecersiz", "links") },
    };
    for (const auto& [arguments, error] : cases)
        EXPECT_EQ(call("site_developer_apply", arguments).value, error) << arguments.dump();
    EXPECT_EQ(transport.sent(), 0u);

    transport.reply(200, R"({"status":"basvuru"})");
    // Four entries are given, but the blank one is dropped before counting, which leaves the three
    // that are allowed. Order and the repeated link are kept, and both pitch and links are
    // trimmed.
    auto answer = call("site_developer_apply",
        { { "pitch", " " + pitch + " " }, { "links", { good, " ", longest, " " + good } } });
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, json({ { "status", "basvuru" } }));
    EXPECT_EQ(transport.last().body,
        R"({"links":[")" + good + R"(",")" + longest + R"(",")" + good + R"("],"pitch":")" + pitch + R"("})");
}

TEST_F(Account, developer_state_and_earnings_pass_through)
{
    transport.reply(200, R"({"status":"onayli"})");
    EXPECT_EQ(call("site_developer").value, json({ { "status", "onayli" } }));
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/gelistirici");
    // A bare number is valid JSON and is handed on as it is; the command does not insist on an
    // object.
    transport.reply(200, "12");
    EXPECT_EQ(call("site_earnings").value, json(12));
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/kazanc");
}

TEST_F(Account, whop_disconnect_is_done_once_the_site_applied_it)
{
    for (const auto& body : { "{}", "" }) {
        transport.reply(200, body);
        auto answer = call("site_whop_disconnect");
        ASSERT_TRUE(answer.ok) << body;
        EXPECT_EQ(answer.value, nullptr);
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/whop/account");
        EXPECT_EQ(transport::method_name(transport.last().method), "DELETE");
        // The request has no body at all, which differs from sending an empty one.
        EXPECT_EQ(transport.last().body, std::nullopt);
    }
}

} // namespace
} // namespace quv::site::commands
