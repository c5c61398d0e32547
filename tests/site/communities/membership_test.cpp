/*
 * Covers changing one's own membership of a community and listing its members. An action is read
 * as a tagged record, translated to the site's word and posted; the reply becomes a state, role
 * and muted record. Listing needs a session before anything else, while a change is sent without
 * one and left to the site. The reader of actions is also tested on its own, without the
 * transport, so that each fault text can be checked.
 */
#include "communities_fixture.h"

#include "site/communities/membership.h"

namespace quv::site::communities {
namespace {

// The answer for a member of whom the site tells nothing: id and name fall back to "", badges to
// an empty list, staff to false and the rest to null.
constexpr const char* empty_member
    = R"({"id":"","name":"","handle":null,"mate":null,"avatar":null,"role":null,)"
      R"("state":null,"joinedAt":null,"staff":false,"badges":[]})";

// Starts from the full default record, so a row names only the fields that differ. The keys
// already exist, so assigning them keeps their order.
json member_with(const json& members)
{
    auto member = json::parse(empty_member);
    for (const auto& [key, value] : members.items())
        member[key] = value;
    return member;
}

class Membership : public CommunitiesTest { };

// The reply is the same for each row and its muted "1" has to come out as true, so the rows differ
// only in the body sent. The id " My-Club " is trimmed and lower-cased into the path.
TEST_F(Membership, actions_are_tagged_records_sent_as_wire_words)
{
    struct Row {
        json action;
        std::string body;
    };
    // The position of the tag and unknown keys do not matter. In the array form the tag comes
    // first and the value of on follows it.
    const Row rows[] = {
        { { { "action", "join" } }, R"({"action":"katil"})" },
        { { { "action", "request" }, { "extra", 1 } }, R"({"action":"istek"})" },
        { { { "action", "cancelRequest" } }, R"({"action":"istek-iptal"})" },
        { { { "action", "leave" } }, R"({"action":"ayril"})" },
        { { { "action", "mute" }, { "on", true } }, R"({"action":"sessiz","on":true})" },
        { { { "on", false }, { "action", "mute" } }, R"({"action":"sessiz","on":false})" },
        { json::array({ "join" }), R"({"action":"katil"})" },
        { json::array({ "mute", false }), R"({"action":"sessiz","on":false})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, R"({"state":"uye","role":"uye","muted":"1"})");
        auto answer = call("site_community_membership", { { "id", " My-Club " }, { "action", row.action } });
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(answer.value.dump(), R"({"state":"uye","role":"uye","muted":true})");
        EXPECT_EQ(last_path(), "communities/my-club/members");
        EXPECT_EQ(transport.last().method, transport::Method::Post);
        EXPECT_EQ(transport.last().body.value_or(""), row.body) << row.action.dump();
    }
}

// The flag on must be a real boolean, so 1 and "yes" are refused, although the site's own muted
// flag may arrive as "1". Variant names are matched by case, which is why "Join" is unknown.
TEST(MembershipActionReader, names_each_fault)
{
    struct Row {
        std::string text;
        std::string reason;
    };
    const Row rows[] = {
        { "{}", "missing field `action`" },
        { "[]", "missing field `action`" },
        { R"({"action":"join","action":"leave"})", "duplicate field `action`" },
        { R"({"action":"Join"})",
            "unknown variant `Join`, expected one of `join`, `request`, `cancelRequest`, `leave`, `mute`" },
        { R"({"action":"mute"})", "missing field `on`" },
        { R"(["mute"])", "struct variant MembershipAction::Mute with 1 element" },
        { R"({"action":"mute","on":"yes"})", "invalid type" },
        { R"({"action":"mute","on":1})", "invalid type" },
        { R"(["mute",true,false])", "fewer elements in array" },
        { R"(["join",1])", "invalid length" },
        { R"(5)", "internally tagged enum MembershipAction" },
    };
    for (const auto& row : rows) {
        auto read = util::json::read_text<MembershipAction>(row.text, util::json::Positions::hidden);
        ASSERT_FALSE(read) << row.text;
        EXPECT_NE(read.error().find(row.reason), std::string::npos) << row.text << ": " << read.error();
    }
    // The tag comes last here, so on and the unknown x have to be read past before the variant is
    // known.
    auto mute = util::json::read_text<MembershipAction>(R"({"on":true,"x":[1],"action":"mute"})");
    ASSERT_TRUE(mute);
    EXPECT_EQ(mute->kind, MembershipAction::Kind::mute);
    EXPECT_TRUE(mute->on);
}

TEST_F(Membership, an_unreadable_action_is_an_argument_error_and_sends_nothing)
{
    // The bare word "join" is refused although the one-element array ["join"] is accepted.
    for (const json& action :
        { json { { "action", "mute" } }, json { { "action", "Leave" } }, json("join") }) {
        auto answer = call("site_community_membership", { { "id", "club" }, { "action", action } });
        ASSERT_TRUE(answer.value.is_string()) << answer.value.dump();
        EXPECT_TRUE(answer.value.get<std::string>().starts_with(
            "invalid args `action` for command `site_community_membership`: "))
            << answer.value.dump();
    }
    EXPECT_EQ(transport.sent(), 0u);
}

// No session is set up in this test, and the first call still reaches the transport, so the
// unauthenticated answer is the site's 401 and not a local check.
TEST_F(Membership, changes_are_sent_signed_out_and_the_site_decides)
{
    transport.reply(401, R"({"error":"oturum"})");
    EXPECT_EQ(
        call("site_community_membership", { { "id", "club" }, { "action", { { "action", "join" } } } }).value,
        json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 1u);
    // The community key is checked locally, so no reply is queued for this call.
    EXPECT_EQ(
        call("site_community_membership", { { "id", "a/b" }, { "action", { { "action", "join" } } } }).value,
        validation("gecersiz", "community"));
    // Missing fields are tolerated: state becomes null and muted false. A state of the wrong type
    // is a bad response, as the loop below shows.
    transport.reply(200, R"({"role":"uye"})");
    EXPECT_EQ(call("site_community_membership", { { "id", "club" }, { "action", { { "action", "leave" } } } })
                  .value.dump(),
        R"({"state":null,"role":"uye","muted":false})");
    for (const char* body : { R"({"state":5})", "", "<html>" }) {
        transport.reply(200, body);
        EXPECT_EQ(
            call("site_community_membership", { { "id", "club" }, { "action", { { "action", "leave" } } } })
                .value,
            bad_response(200))
            << body;
    }
}

// The first call has a bad key and no session, and the missing session is what it answers. The
// last row has a bad key and a bad cursor, and the key is reported.
TEST_F(Membership, members_need_a_session_first_then_the_key_then_the_cursor)
{
    EXPECT_EQ(
        call("site_community_members", { { "id", "a/b" } }).value, json({ { "kind", "unauthenticated" } }));
    EXPECT_EQ(transport.sent(), 0u);
    sign_in();
    struct Row {
        json arguments;
        std::string outcome;
    };
    // A blank cursor is left out of the path, and "0042" is trimmed but keeps its zeros. The limit
    // is 16 digits, with 17 refused.
    const Row rows[] = {
        { { { "id", " My-Club " } }, "communities/my-club/members?state=uye" },
        { { { "id", "club" }, { "before", nullptr } }, "communities/club/members?state=uye" },
        { { { "id", "club" }, { "before", "" } }, "communities/club/members?state=uye" },
        { { { "id", "club" }, { "before", "   " } }, "communities/club/members?state=uye" },
        { { { "id", "club" }, { "before", " 0042 " } }, "communities/club/members?state=uye&before=0042" },
        { { { "id", "club" }, { "before", std::string(16, '9') } },
            "communities/club/members?state=uye&before=" + std::string(16, '9') },
        { { { "id", "club" }, { "before", std::string(17, '9') } }, "gecersiz/before" },
        { { { "id", "club" }, { "before", "12a" } }, "gecersiz/before" },
        { { { "id", "club" }, { "before", "-5" } }, "gecersiz/before" },
        { { { "id", std::string(121, 'a') }, { "before", "x" } }, "gecersiz/community" },
    };
    for (const auto& row : rows) {
        auto sent = transport.sent();
        // The paths here contain slashes themselves, so a row that sends is told by its beginning
        // and not by the absence of a slash.
        bool sends = row.outcome.starts_with("communities/");
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_community_members", row.arguments);
        if (sends) {
            EXPECT_EQ(last_path(), row.outcome) << row.arguments.dump();
            EXPECT_EQ(answer.value.dump(), R"({"items":[],"next":null})");
        } else {
            auto slash = row.outcome.find('/');
            EXPECT_EQ(answer.value, validation(row.outcome.substr(0, slash), row.outcome.substr(slash + 1)))
                << row.arguments.dump();
            EXPECT_EQ(transport.sent(), sent);
        }
    }
}

// The site's joined_at becomes joinedAt in the answer. A joinedAt sent by the site is ignored like
// any unknown key, so the 5 in the second row has no effect.
TEST_F(Membership, members_are_read_strictly_for_texts_and_renamed_for_the_page)
{
    sign_in();
    struct Row {
        std::string body;
        json answer;
    };
    // The join time and the staff flag may arrive as text, and badges as JSON inside a string.
    // Badges that are not text are dropped, so ["x",1] gives ["x"]. A repeated id is refused even
    // when both values are equal, and a handle of 5 is not converted to text.
    const Row rows[] = {
        { R"({"items":[{"id":"u1"}],"next":7})",
            json { { "items", json::array({ member_with({ { "id", "u1" } }) }) }, { "next", "7" } } },
        { R"({"items":[{"joined_at":"1700000000000","staff":"1","badges":"[\"yil\",\"canli\"]","handle":"",)"
          R"("joinedAt":5,"perms":3}],"next":""})",
            json { { "items",
                       json::array({ member_with({ { "handle", "" }, { "joinedAt", 1700000000000 },
                           { "staff", true }, { "badges", { "yil", "canli" } } }) }) },
                { "next", nullptr } } },
        { R"([[["u2","Bo","bo","m","a","uye","uye",3,false,["x",1]]],"n"])",
            json { { "items",
                       json::array(
                           { json::parse(R"({"id":"u2","name":"Bo","handle":"bo","mate":"m","avatar":"a",)"
                                         R"("role":"uye","state":"uye","joinedAt":3,"staff":false,)"
                                         R"("badges":["x"]})") }) },
                { "next", "n" } } },
        { R"({"items":null})", bad_response(200) },
        { R"({"items":[{"handle":5}]})", bad_response(200) },
        { R"({"items":[{"id":"a","id":"a"}]})", bad_response(200) },
        { R"({"items":[[1,2,3,4,5,6,7,8,9,10,11]]})", bad_response(200) },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_community_members", { { "id", "club" } }).value, row.answer) << row.body;
    }
}

} // namespace
} // namespace quv::site::communities
