/*
 * Checks how a community's badges are requested and how the reply is read. The tables separate two
 * levels of tolerance: stars and badge times are repaired or dropped when unreadable, while
 * progress and the overall structure must fit exactly or the whole reply is refused.
 */
#include "communities_fixture.h"

namespace quv::site::communities {
namespace {

class Badges : public CommunitiesTest { };

TEST_F(Badges, are_asked_by_community_key)
{
    transport.reply(200, "{}");
    // The id is trimmed and lower-cased before it enters the path; one with a slash is refused
    // without a request.
    auto answer = call("site_community_badges", { { "id", " My-Club " } });
    EXPECT_EQ(answer.value.dump(), R"({"community":[],"progress":{},"stars":[]})");
    EXPECT_EQ(last_path(), "communities/my-club/rozetler");
    EXPECT_EQ(call("site_community_badges", { { "id", "a/b" } }).value, validation("gecersiz", "community"));
    EXPECT_EQ(transport.sent(), 1u);
}

TEST_F(Badges, progress_is_strict_and_stars_lenient)
{
    struct Row {
        std::string body;
        std::string answer;
    };
    // Stars may arrive as JSON text inside a string, and entries that are not strings are skipped.
    // A time given as digits becomes a number, "soon" becomes null. The last row uses array form
    // and the largest signed 64-bit value.
    const Row rows[] = {
        { R"({"progress":{"yil":[3,5],"canli":[0,40]}})",
            R"({"community":[],"progress":{"canli":[0,40],"yil":[3,5]},"stars":[]})" },
        { R"({"stars":"[\"u1\",\"u2\"]"})", R"({"community":[],"progress":{},"stars":["u1","u2"]})" },
        { R"({"stars":["u1",2]})", R"({"community":[],"progress":{},"stars":["u1"]})" },
        { R"({"stars":5})", R"({"community":[],"progress":{},"stars":[]})" },
        { R"({"community":[{"key":"yil","at":"1700000000000","years":2},{"at":"soon"},{}]})",
            R"({"community":[{"key":"yil","at":1700000000000,"years":2},{"key":"","at":null,"years":null},)"
            R"({"key":"","at":null,"years":null}],"progress":{},"stars":[]})" },
        { R"([[["yil",1,null]],{"a":[-1,9223372036854775807]},["u1"]])",
            R"({"community":[{"key":"yil","at":1,"years":null}],"progress":{"a":[-1,9223372036854775807]},"stars":["u1"]})" },
    };
    for (const auto& row : rows) {
        transport.reply(200, row.body);
        EXPECT_EQ(call("site_community_badges", { { "id", "club" } }).value.dump(), row.answer) << row.body;
    }
    // Progress needs exactly two integers per key; 9223372036854775808 is one beyond the signed
    // 64-bit range and fails.
    for (const char* body : { R"({"progress":{"yil":[3]}})", R"({"progress":{"yil":[3,5,7]}})",
             R"({"progress":{"yil":["3",5]}})", R"({"progress":{"yil":[1.5,5]}})", R"({"progress":null})",
             R"({"progress":{"yil":[1,9223372036854775808]}})", R"({"progress":[]})",
             R"({"community":[{"key":5}]})", R"({"community":null})", R"({"stars":[],"stars":[]})", "" }) {
        transport.reply(200, body);
        EXPECT_EQ(call("site_community_badges", { { "id", "club" } }).value, bad_response(200)) << body;
    }
}

} // namespace
} // namespace quv::site::communities
