/*
 * Checks how a community page and the official card are requested and read, using prepared
 * transport replies instead of a server. A test queues a reply, calls the command, and compares
 * the answer with a full expected page built from the empty one. Further tests follow the stored
 * session: when the site refuses or ends it, the event must come before the answer. A call with no
 * reply prepared ends as offline, which some tests use on purpose.
 */
#include "communities_fixture.h"

namespace quv::site::communities {
namespace {

// This is the answer to a bare {}: the value each field takes when the site leaves it out. One
// test compares it as text, so the order of the keys counts too.
constexpr const char* empty_page
    = R"({"id":"","slug":"","name":"","about":null,"rules":null,"avatar":null,"cover":null,"visibility":"",)"
      R"("category":null,"agents":[],"members":0,"createdAt":null,"mark":null,"slow":null,"publisher":false,)"
      R"("tabs":[],"owner":null,"me":null,"can":{"post":false,"chat":false,"manage":false,"join":false,)"
      R"("request":false,"owner":false,"perms":0}})";

// The empty page with some members replaced.
json page_with(const json& members)
{
    // Members are replaced whole, not merged, so a row that changes one flag of can has to list
    // all seven of its entries.
    auto page = json::parse(empty_page);
    for (const auto& [key, value] : members.items())
        page[key] = value;
    return page;
}

class Page : public CommunitiesTest { };

TEST_F(Page, key_is_checked_lower_cased_and_sent_as_a_path_segment)
{
    // An empty outcome means the key is refused before anything is sent; otherwise the outcome is
    // the request path.
    struct Row {
        std::string id;
        std::string outcome;
    };
    // Outer spaces and tabs are trimmed, letters are lower-cased, and 120 characters is the
    // longest key that passes. Slashes, dots and inner spaces are refused, so a key stays a single
    // path segment.
    const Row rows[] = {
        { "Demo_Group", "communities/demo_group" },
        { "  Demo_Group\t", "communities/demo_group" },
        { std::string(120, 'A'), "communities/" + std::string(120, 'a') },
        { std::string(121, 'a'), "" },
        { "a/b", "" },
        { "a.b", "" },
        { "a b", "" },
        { "", "" },
        { "  ", "" },
    };
    for (const auto& row : rows) {
        // The count is taken before the call so that a refused key can be shown to have sent
        // nothing.
        auto sent = transport.sent();
        if (!row.outcome.empty())
            transport.reply(200, "{}");
        auto answer = call("site_community", { { "id", row.id } });
        if (row.outcome.empty()) {
            EXPECT_EQ(answer.value, validation("gecersiz", "community")) << row.id;
            EXPECT_EQ(transport.sent(), sent) << row.id;
        } else {
            EXPECT_EQ(last_path(), row.outcome);
            EXPECT_EQ(answer.value.dump(), empty_page);
        }
    }
}

TEST_F(Page, answer_is_read_strictly_for_texts_and_leniently_elsewhere)
{
    // The body is what the site sends with status 200; the answer is either the complete page or
    // the bad-response error.
    struct Row {
        std::string body;
        json answer;
    };
    // Counts and flags are lenient: " 12 " gives 12, 3.9 gives 3, "soon" gives null, and "1" or 2
    // is true while "yes" and "True" are false. Texts are strict: a number in id or null in name
    // spoils the whole answer. A page may also be an array in field order; 19 entries fill the 19
    // fields and a 20th is refused. Duplicate keys and trailing text are refused, trailing white
    // space is not. A me without a state counts as no membership.
    const Row rows[] = {
        { "{}", json::parse(empty_page) },
        { R"({"members":" 12 ","created_at":"soon","publisher":"1","agents":["a",3,"b"],"tabs":"[\"sohbet\"]"})",
            page_with({ { "members", 12 }, { "publisher", true }, { "agents", { "a", "b" } },
                { "tabs", { "sohbet" } } }) },
        { R"({"members":3.9,"created_at":1700000000000,"slow":"30","publisher":2,"agents":"plain","tabs":null})",
            page_with({ { "members", 3 }, { "createdAt", 1700000000000 }, { "slow", 30 },
                { "publisher", true } }) },
        { R"({"publisher":"yes"})", json::parse(empty_page) },
        { R"({"publisher":"True"})", json::parse(empty_page) },
        { R"({"about":null,"me":{"role":"uye"}})", json::parse(empty_page) },
        { R"({"me":{"state":null,"role":"uye","muted":true}})", json::parse(empty_page) },
        { R"({"me":{"state":"istek"}})",
            page_with({ { "me", { { "state", "istek" }, { "role", nullptr }, { "muted", false } } } }) },
        { R"({"owner":{"id":"u1","name":"Ada","staff":"true","x":1},"can":{"manage":1,"perms":"127"}})",
            page_with({ { "owner",
                            { { "id", "u1" }, { "name", "Ada" }, { "handle", nullptr }, { "mate", nullptr },
                                { "avatar", nullptr }, { "staff", true } } },
                { "can",
                    { { "post", false }, { "chat", false }, { "manage", true }, { "join", false },
                        { "request", false }, { "owner", false }, { "perms", 127 } } } }) },
        { R"(["c1","club","Club","a","r","v","o","acik","veri",["x"],5,7,"resmi",0,true,["konular"],null,)"
          R"(["uye","sahip",false],[true,true,true,false,false,true,127]])",
            json::parse(
                R"({"id":"c1","slug":"club","name":"Club","about":"a","rules":"r","avatar":"v","cover":"o",)"
                R"("visibility":"acik","category":"veri","agents":["x"],"members":5,"createdAt":7,)"
                R"("mark":"resmi","slow":0,"publisher":true,"tabs":["konular"],"owner":null,)"
                R"("me":{"state":"uye","role":"sahip","muted":false},"can":{"post":true,"chat":true,)"
                R"("manage":true,"join":false,"request":false,"owner":true,"perms":127}})") },
        { R"(["c1","club","Club","a","r","v","o","acik","veri",["x"],5,7,"resmi",0,true,["konular"],null,)"
          R"(null,{},"twenty"])",
            bad_response(200) },
        { R"({"can":null})", bad_response(200) },
        { R"({"id":5})", bad_response(200) },
        { R"({"name":null})", bad_response(200) },
        { R"({"about":5})", bad_response(200) },
        { R"({"owner":{"id":1}})", bad_response(200) },
        { R"({"id":"a","id":"a"})", bad_response(200) },
        { R"({} x)", bad_response(200) },
        { "{} \r\n\t", json::parse(empty_page) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_community", { { "id", "club" } }).value, row.answer) << row.body;
    }
}

TEST_F(Page, site_refusals_pass_unchanged)
{
    // The site's own code is kept, and the kind is added from the status.
    transport.reply(404, R"({"error":"bulunamadi"})");
    EXPECT_EQ(call("site_community", { { "id", "club" } }).value,
        json({ { "code", "bulunamadi" }, { "kind", "notFound" } }));
    // No reply is prepared for this second call, hence offline.
    EXPECT_EQ(call("site_community", { { "id", "club" } }).value, json({ { "kind", "offline" } }));
}

TEST_F(Page, a_stored_session_the_site_refuses_is_announced_before_the_answer)
{
    sign_in();
    transport.reply(200, "{}");
    EXPECT_TRUE(call("site_community", { { "id", "club" } }).ok);
    EXPECT_EQ(cookie_header(), "quv_session=" + token);
    // sequence() keeps growing over the test, so the later checks repeat the earlier entries and
    // add the new ones at the end.
    EXPECT_EQ(sequence(), (std::vector<std::string> { "answer" }));

    // The refusal ends the stored session, so site-session must be announced before the answer
    // reaches the caller.
    transport.reply(401, R"({"error":"oturum"})");
    auto answer = call("site_community", { { "id", "club" } });
    EXPECT_EQ(answer.value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(sequence(), (std::vector<std::string> { "answer", "site-session", "answer" }));
    EXPECT_EQ(last_event_payload()["signedIn"], false);

    // Signed out now: a refusal changes nothing.
    transport.reply(401, R"({"error":"oturum"})");
    EXPECT_FALSE(call("site_community", { { "id", "club" } }).ok);
    EXPECT_EQ(sequence(), (std::vector<std::string> { "answer", "site-session", "answer", "answer" }));
}

TEST_F(Page, official_card_comes_with_the_account_snapshot)
{
    const json card = json::parse(R"({"id":"o1","slug":"resmi","name":"Official","about":null,"avatar":"a",)"
                                  R"("cover":null,"members":40})");
    // The card lacks about and cover and gives members as text; the answer fills in null twice and
    // turns "40" into 40.
    transport.reply(200,
        R"({"user":null,"official":{"id":"o1","slug":"resmi","name":"Official","avatar":"a",)"
        R"("members":"40"}})");
    auto answer = call("site_community_official");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, card);
    EXPECT_EQ(last_path(), "me");
    EXPECT_EQ(cookie_header(), "");
    // A card of the wrong shape gives null instead of an error, since the rest of the snapshot is
    // still good. The array has eight entries where the card has seven fields.
    for (const char* official : { "5", R"("card")", "null", "[1,2,3,4,5,6,7,8]" }) {
        transport.reply(200, std::string(R"({"user":null,"official":)") + official + "}");
        EXPECT_EQ(call("site_community_official").value, json()) << official;
    }
    transport.reply(200, R"({"user":null})");
    EXPECT_EQ(call("site_community_official").value, json());
    // With no reply left the call fails as offline, so a missing card and a failed request stay
    // distinct.
    EXPECT_EQ(call("site_community_official").value, json({ { "kind", "offline" } }));
}

TEST_F(Page, official_card_announces_a_session_the_snapshot_ended)
{
    // A snapshot with a null user means the stored session is over: the token is dropped and the
    // event precedes the answer, even though the status was 200.
    sign_in();
    transport.reply(200, R"({"user":null,"official":null})");
    auto answer = call("site_community_official");
    EXPECT_EQ(answer.value, json());
    EXPECT_EQ(sequence(), (std::vector<std::string> { "site-session", "answer" }));
    EXPECT_FALSE(state->client->token());
}

} // namespace
} // namespace quv::site::communities
