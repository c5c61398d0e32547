/*
 * Checks the publisher directory and the follow commands against a scripted transport: what is
 * sent, what is refused before sending, and how loose answers are normalised. Replies are queued
 * before the call that uses them, and the count of sent requests is compared around calls that
 * must stay local. The directory can be read without a session, while site_follow and site_follows
 * need one. A body that does not read becomes bad_response with the HTTP status.
 */
#include "site/commands/commands_fixture.h"

#include "site/official/bind.h"

#include <fmt/format.h>

namespace quv::site::official {
namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view directory = "https://quvskills.example/api/yayincilar";
constexpr std::string_view follows_url = "https://quvskills.example/api/follows";

class Official : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_official_commands(dispatcher, state));
    }
};

TEST_F(Official, publishers_query_checks_filter_then_page)
{
    struct Row {
        json arguments;
        // An outcome that starts with a question mark is the expected query string. Otherwise it
        // names the argument that must be refused.
        std::string outcome;
    };
    // Null counts as omitted and gives hepsi and page 1. Filters match exactly, with no trimming
    // or case folding, and pages run from 1 to 20. The last row has two bad arguments and reports
    // the filter, which shows that it is checked first.
    const Row rows[] = {
        { json::object(), "?filtre=hepsi&sayfa=1" },
        { { { "filter", nullptr }, { "page", nullptr } }, "?filtre=hepsi&sayfa=1" },
        { { { "filter", "onayli" }, { "page", 20 } }, "?filtre=onayli&sayfa=20" },
        { { { "filter", "takip" } }, "?filtre=takip&sayfa=1" },
        { { { "filter", "Hepsi" } }, "filter" },
        { { { "filter", " hepsi" } }, "filter" },
        { { { "filter", "all" } }, "filter" },
        { { { "filter", "" } }, "filter" },
        { { { "page", 0 } }, "page" },
        { { { "page", 21 } }, "page" },
        { { { "filter", "x" }, { "page", 0 } }, "filter" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        bool sends = row.outcome.starts_with('?');
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_official_publishers", row.arguments);
        if (sends) {
            ASSERT_TRUE(answer.ok) << row.arguments.dump() << answer.value.dump();
            EXPECT_EQ(transport.last().url, std::string(directory) + row.outcome);
            EXPECT_EQ(answer.value.dump(), R"({"items":[],"next":null,"counts":null})");
        } else {
            EXPECT_EQ(answer.value, validation("gecersiz", row.outcome)) << row.arguments.dump();
            EXPECT_EQ(transport.sent(), before) << row.arguments.dump();
        }
    }
    // A session leaves the query unchanged and only adds the cookie.
    sign_in();
    transport.reply(200, "{}");
    ASSERT_TRUE(call("site_official_publishers").ok);
    EXPECT_EQ(transport.last().url, std::string(directory) + "?filtre=hepsi&sayfa=1");
    EXPECT_NE(cookie_header(), "");
}

TEST_F(Official, publishers_keep_readable_entries_with_an_id)
{
    // Four of these eleven entries survive. An entry needs text for both id and name, so the
    // numeric id 7 and the null name are dropped, but an id of one space is kept. An array is read
    // by position and may stop early, as arr does; the one with a fifteenth element for fourteen
    // fields is dropped.
    transport.reply(200, R"({"items":[
        5, "p", {"id":7,"name":"N"}, {"id":null,"name":"N"}, {"id":"a","name":null}, {"name":"no id"},
        {"id":" ","name":"Blank"},
        {"id":"first","id":"last","name":"Twice","name":"Again","followers":"12.5","partner":"1","since":null},
        ["arr","Array"],
        ["a","b",null,null,null,0,false,0,0,0,null,null,null,false,"extra"],
        {"id":"full","name":"Full","handle":"@f","mate":"m","avatar":"https://x/a.png","tier":3.4,"partner":true,
         "followers":3,"products":"2","repos":1e1,"url":"https://x","since":"1700000000000","community":"c","staff":1,
         "unknown":{}}],
        "next":3,"counts":{"hepsi":10,"partner":"2","onayli":4.5}})");
    auto answer = call("site_official_publishers");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    const char* defaults
        = R"("handle":null,"mate":null,"avatar":null,"tier":0,"partner":false,"followers":0,)"
          R"("products":0,"repos":0,"url":null,"since":null,"community":null,"staff":false})";
    // Where keys repeat inside an entry the last value wins, giving last and Again. Numbers are
    // rounded and numeric text is accepted: followers 12.5 becomes 13, tier 3.4 becomes 3, and
    // repos 1e1 becomes 10. The flags partner and staff accept 1, as text or as a number.
    EXPECT_EQ(answer.value["items"].dump(),
        std::string("[") + R"({"id":" ","name":"Blank",)" + defaults + ","
            + R"({"id":"last","name":"Again","handle":null,"mate":null,"avatar":null,"tier":0,"partner":true,)"
            + R"("followers":13,"products":0,"repos":0,"url":null,"since":null,"community":null,"staff":false},)"
            + R"({"id":"arr","name":"Array",)" + defaults + ","
            + R"({"id":"full","name":"Full","handle":"@f","mate":"m","avatar":"https://x/a.png","tier":3,)"
            + R"("partner":true,"followers":3,"products":2,"repos":10,"url":"https://x","since":1700000000000,)"
            + R"("community":"c","staff":true}])");
    EXPECT_EQ(answer.value["next"], 3);
    // The site's hepsi and onayli leave as all and approved, and 4.5 rounds to 5.
    EXPECT_EQ(answer.value["counts"].dump(), R"({"all":10,"partner":2,"approved":5})");
}

TEST_F(Official, publishers_next_beyond_the_last_page_is_null)
{
    // The directory's own limit of 20 is tighter than that of next_page, which accepts up to 999,
    // so 21 and 999 must become null here. Rounding comes before the limit: the text 19.6 becomes
    // 20 and is kept.
    for (auto [next, expected] : { std::pair { "20", json(20) }, std::pair { "21", json(nullptr) },
             std::pair { "999", json(nullptr) }, std::pair { "0", json(nullptr) },
             std::pair { "1000", json(nullptr) }, std::pair { "\"19.6\"", json(20) } }) {
        // Doubled braces are how fmt writes literal ones, so 20 gives an object whose next is 20.
        transport.reply(200, fmt::format(R"({{"next":{}}})", next));
        auto answer = call("site_official_publishers");
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value["next"], expected) << next;
    }
}

TEST_F(Official, unreadable_directory_answers_are_bad_responses)
{
    // A count sent under both of its names, such as all with hepsi, is refused like a repeated
    // key. The positional answer fails because it has four elements where three are known.
    for (const char* body : { R"({"items":null})", R"({"items":{}})", R"({"items":[],"items":[]})",
             R"({"counts":{"all":1,"hepsi":2}})", R"({"counts":{"approved":1,"onayli":2}})",
             R"({"counts":"x"})", R"([[],null,null,1])", "not json", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_official_publishers").value, bad_response(200)) << body;
    }
    // The positional form holds items, next and counts in that order, and counts is itself
    // positional: all, partner, approved.
    transport.reply(200, R"([[{"id":"abcdef","name":"A"}],2,[1,2,3]])");
    auto answer = call("site_official_publishers");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value["items"].size(), 1u);
    EXPECT_EQ(answer.value["counts"].dump(), R"({"all":1,"partner":2,"approved":3})");
}

TEST_F(Official, follow_needs_a_session_before_the_user_is_checked)
{
    // With a session, bad would be refused as a user and an empty list would be answered locally.
    // Getting unauthenticated for both shows that the session is checked before the arguments.
    EXPECT_EQ(call("site_follow", { { "user", "bad" }, { "on", true } }).value,
        json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(
        call("site_follows", { { "users", json::array() } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(Official, follow_sends_the_trimmed_user_as_given)
{
    sign_in();
    struct Row {
        std::string user;
        bool on;
        // Null marks a user that must be refused, except for the one of 64 letters, whose expected
        // body is built in the loop.
        const char* body;
    };
    // Users of 5 and 65 letters and one with a dot are refused, while 6 and 64 letters pass. Outer
    // white space is trimmed before the check, and the case of the letters is kept.
    const Row rows[] = {
        { "abc12", true, nullptr },
        { std::string(65, 'a'), true, nullptr },
        { "abc.def", true, nullptr },
        { std::string(64, 'a'), true, nullptr },
        { "  AbC-12_x\t", false, R"({"on":false,"user":"AbC-12_x"})" },
        { "abcdef", true, R"({"on":true,"user":"abcdef"})" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        bool sends = row.body || row.user.size() == 64;
        if (sends)
            transport.reply(200, R"({"following":"true","followers":"4.5"})");
        auto answer = call("site_follow", { { "user", row.user }, { "on", row.on } });
        if (row.user.size() == 64) {
            EXPECT_TRUE(answer.ok) << answer.value.dump();
            EXPECT_EQ(transport.last().body, R"({"on":true,"user":")" + row.user + R"("})");
        } else if (!row.body) {
            EXPECT_EQ(answer.value, validation("gecersiz", "user")) << row.user;
            EXPECT_EQ(transport.sent(), before);
        } else {
            ASSERT_TRUE(answer.ok) << answer.value.dump();
            // The reply gave both values as text: true is read as a flag and 4.5 rounds up to 5.
            EXPECT_EQ(answer.value.dump(), R"({"following":true,"followers":5})");
            EXPECT_EQ(transport.last().url, follows_url);
            EXPECT_EQ(transport.last().body, row.body);
        }
    }
    // A repeated key, a third element in a positional answer with two fields, and an empty body
    // are all unreadable.
    for (const char* body : { R"({"following":true,"following":false})", "[true,1,2]", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_follow", { { "user", "abcdef" }, { "on", true } }).value, bad_response(200))
            << body;
    }
}

// Gives user000, user001 and so on. At seven characters they are long enough to pass the id check.
std::vector<std::string> numbered_ids(int count)
{
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(fmt::format("user{:03}", i));
    return ids;
}

// Joins with the encoded comma because the result is compared with the URL as sent. The separator
// is left out while the output is empty, so the first id must not be empty.
std::string joined(const std::vector<std::string>& ids)
{
    std::string out;
    for (const auto& id : ids)
        out += (out.empty() ? "" : "%2C") + id;
    return out;
}

TEST_F(Official, follows_sends_at_most_fifty_valid_ids)
{
    sign_in();
    auto sixty = numbered_ids(60);
    auto fifty = std::vector<std::string>(sixty.begin(), sixty.begin() + 50);
    auto forty_nine = numbered_ids(49);
    // Puts twenty invalid ids between the first valid ones, 69 in all. The limit of fifty must be
    // applied after the invalid ids are dropped: cutting first would leave only thirty valid ids
    // instead of forty-nine.
    std::vector<std::string> mixed;
    for (std::size_t i = 0; i < forty_nine.size(); ++i) {
        mixed.push_back(forty_nine[i]);
        if (i < 20)
            mixed.push_back(i % 2 ? "bad" : "no way!");
    }
    struct Row {
        std::vector<std::string> users;
        std::string query;
    };
    // The last row shows that ids are trimmed but neither merged when repeated nor folded to one
    // case.
    const Row rows[] = {
        { sixty, joined(fifty) },
        { mixed, joined(forty_nine) },
        { { " abcdef ", "ABCDEF", "abcdef" }, "abcdef%2CABCDEF%2Cabcdef" },
    };
    for (const auto& row : rows) {
        // The list in following arrives as JSON text inside a string and must be unpacked.
        transport.reply(200, R"({"following":"[\"abcdef\"]","me":"u1"})");
        auto answer = call("site_follows", { { "users", row.users } });
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value.dump(), R"({"following":["abcdef"],"me":"u1"})");
        EXPECT_EQ(transport.last().url, std::string(follows_url) + "?users=" + row.query);
    }

    // When no valid id is left there is nothing to ask, so the command answers an empty result
    // itself, with me as null.
    auto before = transport.sent();
    for (const json& users : { json::array(), json { "bad", " ", "x.y.z.w" } })
        EXPECT_EQ(call("site_follows", { { "users", users } }).value.dump(), R"({"following":[],"me":null})");
    EXPECT_EQ(transport.sent(), before);

    // A numeric me is refused, not turned into text.
    for (const char* body : { R"({"me":5})", R"({"me":"a","me":"b"})", "not json" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_follows", { { "users", { "abcdef" } } }).value, bad_response(200)) << body;
    }
}

} // namespace
} // namespace quv::site::official
