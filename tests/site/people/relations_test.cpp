/*
 * Drives the people commands through the dispatcher against a scripted transport, covering search,
 * directory, connections, blocks, reports and settings. Each command passes through up to three
 * stages, and the tests follow them: the session check, the argument checks with the exact request
 * they lead to, and the reading of the site's answer into the JSON handed back. Replies are queued
 * before the call that consumes them, and the count of sent requests proves when a command stopped
 * early. Tests that need a session call sign_in first, as the fixture starts signed out.
 */
#include "people_fixture.h"

#include <fmt/format.h>

namespace quv::site::people {
namespace {

// Zero-padded to three digits, so id_of(1) is user-001 and every id built here has the same
// eight-character shape, long enough to pass as a user id.
std::string id_of(int number)
{
    return fmt::format("user-{:03}", number);
}

class Relations : public PeopleTest { };

TEST_F(Relations, signed_out_lists_and_states_send_nothing)
{
    // Several of these arguments are invalid on purpose, such as the view "nope" and the cursor
    // "x". The expected answer is still the missing session, which shows that the session is
    // checked before the values are.
    for (const auto& [command, args] : std::vector<std::pair<std::string, json>> {
             { "site_people_search", { { "q", "ada" } } },
             { "site_people_directory", { { "view", "nope" } } },
             { "site_people_connections", { { "list", "nope" } } },
             { "site_people_connection_states", { { "users", { "abcdef" } } } },
             { "site_people_blocks", { { "before", "x" } } },
             { "site_people_settings", json::object() },
         }) {
        EXPECT_EQ(call(command, args).value, unauthenticated()) << command;
    }
    // Counted once after the loop, so a request from any of the commands would show here.
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Relations, requests_are_checked_in_order_before_anything_is_sent)
{
    sign_in();
    // Ten ids more than one states request carries. The surplus is dropped without an error, so
    // the expected query below is built from the first fifty alone.
    std::vector<std::string> sixty;
    for (int number = 1; number <= 60; ++number)
        sixty.push_back(id_of(number));
    std::string fifty;
    // The commas between ids are percent-encoded in the query, hence %2C and none before the first
    // id.
    for (int number = 1; number <= 50; ++number)
        fifty += (number > 1 ? "%2C" : "") + id_of(number);
    // Each letter is two bytes in UTF-8, which lets the search row tell a cut by characters from a
    // cut by bytes.
    std::string accented;
    for (int i = 0; i < 35; ++i)
        accented += "\xC3\xA7";
    // One letter takes six characters once encoded, so the row below can take 25 * 6 of them to
    // get 25 whole letters. With the 35 plain ones that makes the limit of 60; a limit in bytes
    // would have stopped after 12 accented letters.
    std::string query;
    for (int i = 0; i < 30; ++i)
        query += "%C3%A7";
    // Rows with two bad arguments fix the order of checks: a bad list wins over a bad cursor, and
    // a bad user over a bad action. A cursor belongs to its view, so the one accepted for "all" is
    // refused for "active". Unusable ids are skipped, and repeats merge only when they end up side
    // by side. A missing kind is sent as null, while an empty one is refused. One unacceptable
    // setting refuses the whole patch, even beside a good one. Expected bodies list their keys
    // alphabetically, whatever order the arguments came in.
    std::vector<RequestCase> cases = {
        { "search cut to 60 characters", "site_people_search", { { "q", "  " + std::string(35, 'a') + accented + " " } },
            Sent { Method::Get, "api/search?q=" + std::string(35, 'a') + query.substr(0, 25 * 6) + "&tur=people" } },
        { "blank search", "site_people_search", { { "q", "   " } }, Sent { Method::Get, "api/search?tur=people" } },
        { "view in capitals", "site_people_directory", { { "view", "ALL" } }, std::nullopt,
            validation("gecersiz", "view") },
        { "cursor with another view", "site_people_directory",
            { { "view", "active" }, { "after", "3.1714557600000.abcdef" } }, std::nullopt,
            validation("gecersiz", "after") },
        { "blank cursor", "site_people_directory", { { "view", "active" }, { "after", "  " } },
            Sent { Method::Get, "people?view=active" } },
        { "cursor", "site_people_directory", { { "view", "all" }, { "after", " 3.1714557600000.abcdef " } },
            Sent { Method::Get, "people?view=all&after=3.1714557600000.abcdef" } },
        { "not a cursor", "site_people_directory", { { "view", "all" }, { "after", "3.x.abcdef" } }, std::nullopt,
            validation("gecersiz", "after") },
        { "list before cursor", "site_people_connections", { { "list", "all" }, { "before", "x" } }, std::nullopt,
            validation("gecersiz", "list") },
        { "17 digits", "site_people_connections", { { "list", "in" }, { "before", std::string(17, '1') } },
            std::nullopt, validation("gecersiz", "before") },
        { "connections", "site_people_connections", { { "list", "on" }, { "before", " 42 " } },
            Sent { Method::Get, "api/connections?list=on&before=42" } },
        { "sixty ids", "site_people_connection_states", { { "users", sixty } },
            Sent { Method::Get, "api/connections?users=" + fifty } },
        { "neighbours merged", "site_people_connection_states",
            { { "users", { "abcdef", " abcdef", "bad", "ghijkl", "abcdef" } } },
            Sent { Method::Get, "api/connections?users=abcdef%2Cghijkl%2Cabcdef" } },
        { "apart both stay", "site_people_connection_states", { { "users", { "aaaaaa", "bbbbbb", "aaaaaa" } } },
            Sent { Method::Get, "api/connections?users=aaaaaa%2Cbbbbbb%2Caaaaaa" } },
        { "user before action", "site_people_connect", { { "user", "ab" }, { "action", "Nope" } }, std::nullopt,
            validation("gecersiz", "user") },
        { "action in capitals", "site_people_connect", { { "user", "abcdef" }, { "action", "Request" } },
            std::nullopt, validation("gecersiz", "action") },
        { "connect", "site_people_connect", { { "user", " abc-def_1 " }, { "action", "request" } },
            Sent { Method::Post, "api/connections", R"({"action":"request","user":"abc-def_1"})" } },
        { "blocks", "site_people_blocks", { { "before", nullptr } }, Sent { Method::Get, "api/blocks" } },
        { "lift", "site_people_block", { { "user", "abcdef" } },
            Sent { Method::Post, "api/blocks", R"({"kind":null,"user":"abcdef"})" } },
        { "mute", "site_people_block", { { "user", "abcdef" }, { "kind", "sessiz" } },
            Sent { Method::Post, "api/blocks", R"({"kind":"sessiz","user":"abcdef"})" } },
        { "empty kind", "site_people_block", { { "user", "abcdef" }, { "kind", "" } }, std::nullopt,
            validation("gecersiz", "kind") },
        { "report", "site_people_report", { { "user", "abcdef" }, { "reason", "spam" }, { "note", "   " } },
            Sent { Method::Post, "api/reports", R"({"id":"abcdef","kind":"kisi","note":"","reason":"spam"})" } },
        { "reason in capitals", "site_people_report", { { "user", "abcdef" }, { "reason", "Spam" } }, std::nullopt,
            validation("gecersiz", "reason") },
        { "note of 501", "site_people_report",
            { { "user", "abcdef" }, { "reason", "taciz" }, { "note", std::string(501, 'n') } }, std::nullopt,
            validation("too-long", "note") },
        { "settings", "site_people_settings", json::object(), Sent { Method::Get, "api/settings" } },
        { "notify_mail 64", "site_people_settings_update", { { "patch", { { "notify_mail", 64 }, { "mail_news", 1 } } } },
            Sent { Method::Post, "api/settings", R"({"mail_news":1,"notify_mail":64})" } },
        { "allow_connect 2", "site_people_settings_update", { { "patch", { { "allow_connect", 2 } } } },
            Sent { Method::Post, "api/settings", R"({"allow_connect":2})" } },
        { "empty patch", "site_people_settings_update", { { "patch", json::object() } }, std::nullopt,
            validation("gecersiz", "settings") },
        { "allow_connect 1", "site_people_settings_update", { { "patch", { { "allow_connect", 1 } } } }, std::nullopt,
            validation("gecersiz", "settings") },
        { "show_activity 16", "site_people_settings_update", { { "patch", { { "show_activity", 16 } } } },
            std::nullopt, validation("gecersiz", "settings") },
        { "negative", "site_people_settings_update", { { "patch", { { "profile_public", -1 } } } }, std::nullopt,
            validation("gecersiz", "settings") },
        { "verified", "site_people_settings_update",
            { { "patch", { { "notify_app", 1 }, { "verified", 1 } } } }, std::nullopt,
            validation("gecersiz", "settings") },
    };
    expect_requests(cases, "{}");

    // The table above has already sent requests, so the check compares with this count and not
    // with zero.
    auto before = transport.sent();
    // None of the three ids is usable, so nothing is left to ask and the command answers by itself
    // with empty states.
    auto none = call("site_people_connection_states", { { "users", { "ab", " ", "no spaces" } } });
    EXPECT_EQ(none.value, json::parse(R"({"states":{},"me":null})"));
    EXPECT_EQ(transport.sent(), before);
}

TEST_F(Relations, patches_that_are_not_integers_are_argument_errors)
{
    // The last value is one no signed 64-bit integer can hold, so it counts as a wrong type and
    // not as a setting out of range.
    for (const json& patch : { json { { "notify_app", 1.5 } }, json { { "notify_app", "1" } }, json(5),
             json { { "notify_app", 18446744073709551615u } } }) {
        auto answer = call("site_people_settings_update", { { "patch", patch } });
        EXPECT_FALSE(answer.ok);
        // A wrong type is answered with a plain string, unlike the structured errors for bad
        // values. No test step signs in, so this also comes ahead of the session check.
        EXPECT_TRUE(answer.value.is_string()) << patch.dump();
    }
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Relations, answers_are_read_with_the_people_rules)
{
    sign_in();
    // People arrive as objects or as positional arrays. The first has an unusable id, so its key
    // comes from the url; the second has neither and is dropped. Tier 7 is held at 3, followers of
    // -5 or "12a" become 0, and a blank motto becomes null while " hi " keeps its spaces. Staff
    // accepts 1 and "1".
    transport.reply(200, R"({"people":[{"id":"x","url":"/u/bob"},{"id":"x","url":""},
        {"id":"abcdef","name":"Ada","tier":7,"followers":-5,"motto":"  ","staff":"1"},
        ["ghijkl","Gh","codex"," hi ","2","12a","",1]],"suggest":1,"other":null})");
    auto search = call("site_people_search", { { "q", "a" } });
    ASSERT_TRUE(search.ok) << search.value.dump();
    EXPECT_EQ(search.value.dump(),
        R"({"items":[{"id":null,"key":"bob","name":"","mate":null,"motto":null,"tier":0,"followers":0,"staff":false,"common":null,"skill":null},)"
        R"({"id":"abcdef","key":"abcdef","name":"Ada","mate":null,"motto":null,"tier":3,"followers":0,"staff":true,"common":null,"skill":null},)"
        R"({"id":"ghijkl","key":"ghijkl","name":"Gh","mate":"codex","motto":" hi ","tier":2,"followers":0,"staff":true,"common":null,"skill":null}],"suggest":true})");
    // One entry of the wrong kind spoils the whole list, while a bad field inside an entry falls
    // back to a default.
    for (const char* body : { R"({"people":null})", R"({"people":{}})", R"({"people":[5]})", "not json" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_people_search", { { "q", "a" } }).value, bad_response(200)) << body;
    }

    // The numeric id becomes text, and both spellings of the time, ISO and digits in a string,
    // give the same milliseconds.
    transport.reply(200, R"({"items":[{"id":7,"name":"A","at":"2024-05-06T07:08:09.123Z","staff":1},["b","B",null,"codex",false,"1714979289123"]],"next":"5"})");
    EXPECT_EQ(call("site_people_connections", { { "list", "in" } }).value.dump(),
        R"({"items":[{"id":"7","name":"A","handle":null,"mate":null,"staff":true,"at":1714979289123},)"
        R"({"id":"b","name":"B","handle":null,"mate":"codex","staff":false,"at":1714979289123}],"next":"5"})");
    // A user repeated inside states takes the last value, so aaaaaa is "out", and the result is
    // sorted by key whatever the order of arrival.
    transport.reply(200, R"({"states":{"zzzzzz":"on","aaaaaa":"in","aaaaaa":"out"},"me":"u1"})");
    EXPECT_EQ(call("site_people_connection_states", { { "users", { "aaaaaa", "zzzzzz" } } }).value.dump(),
        R"({"states":{"aaaaaa":"out","zzzzzz":"on"},"me":"u1"})");
    // A repeated top-level key is refused, in contrast to the repeated user above.
    for (const char* body : { R"({"items":null})", R"({"items":[],"items":[]})" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_people_connections", { { "list", "in" } }).value, bad_response(200)) << body;
    }
    // States have no fallback: a single value that is not text refuses the answer.
    transport.reply(200, R"({"states":{"aaaaaa":1}})");
    EXPECT_EQ(call("site_people_connection_states", { { "users", { "aaaaaa" } } }).value, bad_response(200));

    // A boolean is no time, so at becomes null and the entry is kept.
    transport.reply(200, R"({"items":[{"id":"b","kind":"engel","at":true}]})");
    EXPECT_EQ(call("site_people_blocks").value.dump(),
        R"({"items":[{"id":"b","name":"","handle":null,"kind":"engel","at":null}],"next":null})");
    transport.reply(200, R"({"kind":null})");
    EXPECT_EQ(call("site_people_block", { { "user", "abcdef" } }).value.dump(), R"({"kind":null})");
    transport.reply(200, R"({"state":"out"})");
    EXPECT_EQ(call("site_people_connect", { { "user", "abcdef" }, { "action", "request" } }).value.dump(), R"({"state":"out"})");

    // Flags sent as strings are converted, absent ones are filled with 0 or false, and unknown
    // names are left out.
    transport.reply(200, R"({"verified":"1","discoverable":"1","allow_message":"2","unknown":[]})");
    EXPECT_EQ(call("site_people_settings").value.dump(),
        R"({"profile_public":0,"discoverable":1,"allow_connect":0,"allow_message":2,"show_activity":0,)"
        R"("notify_app":0,"notify_mail":0,"mail_news":0,"verified":true,"publisher":false})");
    // The body of a report's answer does not matter, so an empty one, which is not valid JSON,
    // still counts as success.
    for (const char* body : { "", "{}" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_people_report", { { "user", "abcdef" }, { "reason", "spam" } }).value, json(nullptr)) << body;
    }
}

TEST_F(Relations, a_directory_answered_with_no_content_ends_the_session)
{
    sign_in();
    // The directory is read from HTML: the key comes from data-follow and the next cursor from
    // data-people-more.
    transport.reply(200, R"(<article class="xcard" data-follow="abcdef-1"><h3 class="xcard__name"><a>Ada</a></h3></article>)"
                         R"(<i data-people-more="1.2.abcdef">)");
    auto page = call("site_people_directory", { { "view", "all" } });
    ASSERT_TRUE(page.ok) << page.value.dump();
    EXPECT_EQ(page.value["items"][0]["key"], "abcdef-1");
    EXPECT_EQ(page.value["next"], "1.2.abcdef");
    // Neither signing in nor a normal page raises the event, so the single one counted later must
    // come from the 204.
    EXPECT_TRUE(events_named("site-session").empty());

    // An empty 204 is how this page signals that the session is gone.
    transport.reply(204, "");
    auto ended = call("site_people_directory", { { "view", "all" } });
    EXPECT_EQ(ended.value, unauthenticated());
    // The session event has to go out before the answer, so listeners know of the sign-out by the
    // time the caller gets its error.
    EXPECT_EQ(sequence().back(), "answer");
    // ASSERT keeps the index below from reading an empty list.
    ASSERT_EQ(events_named("site-session").size(), 1u);
    EXPECT_EQ(events_named("site-session")[0]["signedIn"], false);
    EXPECT_FALSE(state->client->token().has_value());
}

} // namespace
} // namespace quv::site::people
