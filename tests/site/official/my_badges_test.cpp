/*
 * Checks the command that reads the caller's own badges and progress in a community. Calls go
 * through the bound dispatcher, with the site's reply set beforehand. Single badges or progress
 * entries that cannot be used are left out, while a body of the wrong overall shape is answered as
 * a bad response.
 */
#include "site/commands/commands_fixture.h"

#include "site/official/bind.h"

namespace quv::site::official {
namespace {

using json = nlohmann::ordered_json;

class MyBadgesTest : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_official_commands(dispatcher, state));
    }

    // The padded, mixed-case id lets the URL check below prove that it is sent as "team-a".
    dispatch::Answer mine(std::string_view body)
    {
        transport.reply(200, std::string(body));
        return call("site_community_my_badges", { { "id", " Team-A " } });
    }
};

TEST_F(MyBadgesTest, needs_a_session_before_the_community)
{
    EXPECT_EQ(call("site_community_my_badges", { { "id", "a.b" } }).value, json({ { "kind", "unauthenticated" } }));
    sign_in();
    EXPECT_EQ(call("site_community_my_badges", { { "id", "a.b" } }).value, validation("gecersiz", "community"));
    EXPECT_EQ(transport.sent(), 0u);
}

TEST_F(MyBadgesTest, keeps_badges_with_a_key_and_progress_pairs_that_read)
{
    sign_in();
    auto empty = mine("{}");
    ASSERT_TRUE(empty.ok) << empty.value.dump();
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/communities/team-a/rozetler?ben=1");
    EXPECT_EQ(empty.value.dump(), R"({"mine":[],"progress":{}})");

    // The badge with an empty key is dropped, and the array form is read by position. Progress
    // needs two readable values: [5], true and [null,10] go, while extra elements are ignored.
    // Halves round away from zero, so 3.5 gives 4 and -2.5 gives -3; "inf" is held at the largest
    // 64-bit integer and "nan" becomes 0. The last "tekrar" wins, and keys come out sorted.
    auto answer = mine(R"({"mine":[{"key":"kurucu","at":"1700000000000"},{"key":""},["yil",5,"2"]],
        "progress":{"yil":[1,1],"cozum":["2",3.5],"canli":[5],"sadik":true,"ilk10":[null,10],
                    "orta":[2.5,-2.5,"x"],"cok":[" 1e3 ","inf"],"nan":["nan",1],"tekrar":[9,9],"tekrar":[1,2]}})");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(),
        R"({"mine":[{"key":"kurucu","at":1700000000000,"years":null},{"key":"yil","at":5,"years":2}],)"
        R"("progress":{"cok":[1000,9223372036854775807],"cozum":[2,4],"nan":[0,1],"orta":[3,-3],"tekrar":[1,2],)"
        R"("yil":[1,1]}})");
    // Missing members are fine, as "{}" showed, but explicit nulls, a repeated top-level key, a
    // numeric badge key or a third array element fail the whole answer.
    for (const char* body : { R"({"mine":null})", R"({"progress":[]})", R"({"progress":null})",
             R"({"mine":[],"mine":[]})", R"({"mine":[{"key":5}]})", "", R"([[],{},1])" }) {
        EXPECT_EQ(mine(body).value, json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    }
}

} // namespace
} // namespace quv::site::official
