/*
 * Drives site_community_create through the dispatcher over a recording transport. Cases that reach
 * the site queue a reply before the call, then compare the recorded request and the answer built
 * from that reply. Cases refused locally queue nothing and instead check the count of sent
 * requests. community() builds arguments of the right shape, so the cases that need a wrong shape
 * write their own.
 */
#include "communities_fixture.h"

namespace quv::site::communities {
namespace {

// Each inner pair starts with a string, so nlohmann reads the braces as objects rather than
// arrays. An omitted about or category is still passed, as an explicit null, and not left out of
// the record.
json community(json name, json slug, json visibility = "acik", json about = nullptr, json category = nullptr)
{
    return { { "community",
        { { "name", name }, { "slug", slug }, { "about", about }, { "category", category },
            { "visibility", visibility } } } };
}

class Create : public CommunitiesTest { };

// The first two rows carry a faulty name and a faulty slug together, and the name is the field
// answered, which fixes the order of those two checks. The later rows have one fault each.
TEST_F(Create, checks_run_in_order_and_the_first_failure_is_the_answer)
{
    struct Row {
        json arguments;
        std::string outcome;
    };
    // The name limit counts UTF-16 units, not characters: 31 emoji are 62 units and refused here,
    // while 30 emoji are exactly 60 and accepted in the body test below. The other over-limit rows
    // also sit one past a length accepted there: 33 for the slug, 501 for about and 25 for the
    // category.
    const Row rows[] = {
        { community("   ", "bad slug"), "required/name" },
        { community("ab", "bad slug"), "too-short/name" },
        { community(repeated("n", 61), "club"), "too-long/name" },
        { community(repeated("\U0001F600", 31), "club"), "too-long/name" },
        { community("Club", "ab"), "gecersiz/slug" },
        { community("Club", repeated("a", 33)), "gecersiz/slug" },
        { community("Club", "-club"), "gecersiz/slug" },
        { community("Club", "club-"), "gecersiz/slug" },
        { community("Club", "my--club"), "gecersiz/slug" },
        { community("Club", "my_club"), "gecersiz/slug" },
        { community("Club", "my club"), "gecersiz/slug" },
        { community("Club", "\u00e7lub"), "gecersiz/slug" },
        { community("Club", "club", "acik", repeated("a", 501)), "too-long/about" },
        { community("Club", "club", " acik"), "gecersiz/visibility" },
        { community("Club", "club", "ACIK"), "gecersiz/visibility" },
        { community("Club", "club", "acik", nullptr, "Veri"), "gecersiz/category" },
        { community("Club", "club", "acik", nullptr, "veri1"), "gecersiz/category" },
        { community("Club", "club", "acik", nullptr, "veri-x"), "gecersiz/category" },
        { community("Club", "club", "acik", nullptr, repeated("a", 25)), "gecersiz/category" },
    };
    for (const auto& row : rows) {
        auto answer = call("site_community_create", row.arguments);
        // An outcome is "code/field", so "too-long/about" splits into the two arguments of
        // validation().
        auto slash = row.outcome.find('/');
        EXPECT_EQ(answer.value, validation(row.outcome.substr(0, slash), row.outcome.substr(slash + 1)))
            << row.arguments.dump();
    }
    // One check after the loop covers the whole table, because a request from any row would raise
    // the count.
    EXPECT_EQ(transport.sent(), 0u);
}

// Bodies are compared as text, so the alphabetical key order matters although community() lists
// name first. Blank optional fields differ: a null about is sent as "", while a category of spaces
// becomes null.
TEST_F(Create, body_is_cleaned_sorted_and_carries_no_agents)
{
    struct Row {
        json arguments;
        std::string body;
    };
    // In the first row the ends of the name are trimmed and the inner run, including a no-break
    // space, shrinks to one space. The last two rows sit exactly on the length limits.
    const Row rows[] = {
        { community(" \tData \n\u00a0 Club\u3000", "  My-Club  ", "onayli", "  About  ", "  veri "),
            R"({"about":"About","agents":[],"category":"veri","name":"Data Club","slug":"my-club","visibility":"onayli"})" },
        { community("Club", "club", "gizli", nullptr, "   "),
            R"({"about":"","agents":[],"category":null,"name":"Club","slug":"club","visibility":"gizli"})" },
        // KELVIN SIGN lower-cases to "k".
        { community("Club", "\u212a\u212a\u212a", "acik"),
            R"({"about":"","agents":[],"category":null,"name":"Club","slug":"kkk","visibility":"acik"})" },
        { community(repeated("\U0001F600", 30), "a-1-b", "acik", nullptr, repeated("z", 24)),
            R"({"about":"","agents":[],"category":")" + repeated("z", 24) + R"(","name":")"
                + repeated("\U0001F600", 30) + R"(","slug":"a-1-b","visibility":"acik"})" },
        { community(repeated("n", 60), repeated("s", 32), "acik", repeated("a", 500)),
            R"({"about":")" + repeated("a", 500) + R"(","agents":[],"category":null,"name":")"
                + repeated("n", 60) + R"(","slug":")" + repeated("s", 32) + R"(","visibility":"acik"})" },
    };
    for (const auto& row : rows) {
        // The reply is the same for each row, so the answer must come from the site and not from
        // the arguments: the row that sends slug "kkk" still answers "club". The unknown key extra
        // is dropped.
        transport.reply(201, R"({"id":"c9","slug":"club","extra":true})");
        auto answer = call("site_community_create", row.arguments);
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value.dump(), R"({"id":"c9","slug":"club"})");
        auto request = transport.last();
        EXPECT_EQ(request.method, transport::Method::Post);
        EXPECT_EQ(last_path(), "communities");
        // A request without a body compares as "" and fails the check, where reading an empty
        // optional would be undefined.
        EXPECT_EQ(request.body.value_or(""), row.body);
    }
}

// The replies name no field. The command adds it from the code, slug for alinmis and name for
// ayrilmis, while the 401 answer keeps only its kind.
TEST_F(Create, site_refusals_land_on_their_fields_and_odd_answers_are_bad)
{
    transport.reply(409, R"({"error":"alinmis"})");
    EXPECT_EQ(call("site_community_create", community("Club", "club")).value,
        json({ { "code", "alinmis" }, { "field", "slug" }, { "kind", "conflict" } }));
    transport.reply(422, R"({"error":"ayrilmis"})");
    EXPECT_EQ(call("site_community_create", community("Club", "club")).value,
        json({ { "code", "ayrilmis" }, { "field", "name" }, { "kind", "validation" } }));
    transport.reply(401, R"({"error":"oturum"})");
    EXPECT_EQ(call("site_community_create", community("Club", "club")).value,
        json({ { "kind", "unauthenticated" } }));
    // A success status does not excuse an unreadable body, and the answer carries that status,
    // here 201.
    for (const char* body : { R"({"id":5})", R"({"id":"a","id":"a"})", "", "<html>" }) {
        transport.reply(201, body);
        EXPECT_EQ(call("site_community_create", community("Club", "club")).value, bad_response(201)) << body;
    }
    // The record may also arrive as an array read by position, id first and then slug, and a 200
    // is accepted like a 201.
    transport.reply(200, R"(["c1","s1"])");
    EXPECT_EQ(
        call("site_community_create", community("Club", "club")).value.dump(), R"({"id":"c1","slug":"s1"})");
}

TEST_F(Create, an_unreadable_argument_is_an_argument_error)
{
    struct Row {
        json community;
        std::string reason;
    };
    // Missing fields are reported one at a time in the order name, slug, visibility. An array is
    // read by position and needs exactly five elements, so both four and six are refused.
    const Row rows[] = {
        { json::object(), "missing field `name`" },
        { { { "name", "Club" } }, "missing field `slug`" },
        { { { "name", "Club" }, { "slug", "club" } }, "missing field `visibility`" },
        { { { "name", "Club" }, { "slug", 5 }, { "visibility", "acik" } }, "invalid type" },
        { json::array({ "Club", "club", nullptr, nullptr }), "struct NewCommunity with 5 elements" },
        { json::array({ "Club", "club", nullptr, nullptr, "acik", "x" }), "fewer elements in array" },
        { "Club", "struct NewCommunity" },
    };
    for (const auto& row : rows) {
        auto answer = call("site_community_create", { { "community", row.community } });
        EXPECT_FALSE(answer.ok);
        ASSERT_TRUE(answer.value.is_string()) << answer.value.dump();
        auto text = answer.value.get<std::string>();
        EXPECT_TRUE(text.starts_with("invalid args `community` for command `site_community_create`: "))
            << text;
        // Only a part of the reason is matched, after the fixed prefix that names the argument and
        // the command.
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
    }
    transport.reply(201, R"({"id":"c1","slug":"club"})");
    EXPECT_TRUE(call("site_community_create",
        { { "community", json::array({ "Club", "club", nullptr, nullptr, "acik" }) } })
                    .ok);
    // The single request is the valid five-element array just above, so none of the refused rows
    // sent anything.
    EXPECT_EQ(transport.sent(), 1u);
}

} // namespace
} // namespace quv::site::communities
