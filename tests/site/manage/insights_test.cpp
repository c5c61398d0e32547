/*
 * Tests the insights command: which requests it makes for a community and period, and how it turns
 * the site's answer into a complete, strictly typed one. Most tests go through the insights
 * helper, which queues a body and makes one fixed call. Results are compared as dumped text, so
 * key order and number form count as much as the values. Loosely typed counts are converted, while
 * structural faults turn the whole answer into a bad-response.
 */
#include "site/commands/commands_fixture.h"

#include "site/manage/bind.h"

namespace quv::site::manage {
namespace {

using json = nlohmann::ordered_json;

// Has no braces, so it can be spliced into totals, previous and single days. Its key order must
// match the output, because whole dumps are compared.
constexpr const char* zero_counts
    = R"("views":0,"visitors":0,"joins":0,"leaves":0,"requests":0,"topics":0,"replies":0,"votes":0,"messages":0)";

class InsightsTest : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_manage_commands(dispatcher, state));
    }

    // The reply must be queued before the call. The status is fixed at 200, so any error a test
    // sees comes from reading the body.
    dispatch::Answer insights(std::string_view body)
    {
        transport.reply(200, std::string(body));
        return call("site_manage_insights", { { "id", "club" }, { "days", 30 } });
    }
};

TEST_F(InsightsTest, checks_the_community_then_the_period)
{
    struct Row {
        std::string id;
        std::uint32_t days;
        // Text with a slash is the end of the expected URL; without one it is the field that must
        // be refused.
        std::string outcome;
    };
    // Only the periods 7, 30 and 90 pass here. The last row has both an empty id and a bad period
    // and must report the community, which is checked first.
    const Row rows[] = {
        { " My-Community ", 30, "my-community/icgoru?gun=30" },
        { "c", 7, "c/icgoru?gun=7" },
        { "c", 90, "c/icgoru?gun=90" },
        { "c", 14, "days" },
        { "c", 0, "days" },
        { "c", 365, "days" },
        { "", 14, "community" },
    };
    for (const auto& row : rows) {
        auto before = transport.sent();
        bool sends = row.outcome.find('/') != std::string::npos;
        if (sends)
            transport.reply(200, "{}");
        auto answer = call("site_manage_insights", { { "id", row.id }, { "days", row.days } });
        if (!sends) {
            EXPECT_EQ(answer.value, validation("gecersiz", row.outcome));
            EXPECT_EQ(transport.sent(), before);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.value.dump();
        EXPECT_EQ(transport.last().url, "https://quvskills.example/api/communities/" + row.outcome);
    }
    // A negative number cannot be read as the period at all, so it fails as an argument error
    // string and not as a validation object.
    EXPECT_TRUE(call("site_manage_insights", { { "id", "c" }, { "days", -7 } }).value.is_string());
}

TEST_F(InsightsTest, an_empty_answer_gives_every_key)
{
    // White space after the JSON value is accepted, unlike other trailing text.
    auto answer = insights("{}\n\n");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(),
        std::string(R"({"days":[],"totals":{)") + zero_counts + R"(},"previous":{)" + zero_counts
            + R"(,"days":[]},"tabs":{},"sources":{},"clicks":{},"heat":[],"topTopics":[],"topMembers":[],)"
            + R"("members":0,"since":0})");
}

TEST_F(InsightsTest, a_messy_answer_reads_by_the_management_rule)
{
    // Counts are converted leniently: " 12 " gives 12, 2.9 and -2.9 are cut towards zero to 2 and
    // -2, true gives 1, and null or "1.5" gives 0. Arrays are read by position, so
    // ["2026-12-02",1,2] is a day with 1 view and 2 visitors. Unknown keys are skipped, and the
    // repeated views in previous keeps its last value, 7.
    auto answer = insights(R"({
        "since":"  400 ","unknown":{"a":[1,{}]},"members":2.9,
        "days":[{"messages":1,"day":"2026-12-01","views":" 12 ","visitors":"1.5","joins":2.9,"leaves":-2.9,
                 "requests":true,"topics":null,"replies":-3},["2026-12-02",1,2]],
        "totals":[1,2,3],
        "previous":{"votes":4,"days":[{"day":"2026-11-01","views":false}],"views":"x","views":7,"extra":1},
        "tabs":{"sohbet":"3","konular":1,"uyeler":0,"diger":2},
        "sources":[1,2],"clicks":{"uye":-1,"Uye":2},
        "heat":[[1,"2",null],"x",[]],
        "topTopics":[{"id":"t1","title":"T","replies":"4","votes":1.5,"solved":"1"},{"at":"abc"},["t3","U",1,2,true,99]],
        "topMembers":[{"id":"u1","name":"Ada","handle":null,"staff":2,"topics":"3"},["u2","Bo","bo","m","/a.png",0,1,2,3]]})");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    // Maps come out sorted by byte, which puts "Uye" before "uye", and an array in place of a map
    // gives an empty one. A heat row that is not an array becomes empty, but keeps its place so
    // later rows do not shift.
    EXPECT_EQ(answer.value.dump(),
        std::string(R"({"days":[)")
            + R"({"day":"2026-12-01","views":12,"visitors":0,"joins":2,"leaves":-2,"requests":1,"topics":0,)"
              R"("replies":-3,"votes":0,"messages":1},)"
            + R"({"day":"2026-12-02","views":1,"visitors":2,"joins":0,"leaves":0,"requests":0,"topics":0,)"
              R"("replies":0,"votes":0,"messages":0}],)"
            + R"("totals":{"views":1,"visitors":2,"joins":3,"leaves":0,"requests":0,"topics":0,"replies":0,"votes":0,)"
              R"("messages":0},)"
            + R"("previous":{"views":7,"visitors":0,"joins":0,"leaves":0,"requests":0,"topics":0,"replies":0,)"
              R"("votes":4,"messages":0,"days":[{"day":"2026-11-01",)"
            + zero_counts + "}]},"
            + R"("tabs":{"diger":2,"konular":1,"sohbet":3,"uyeler":0},"sources":{},"clicks":{"Uye":2,"uye":-1},)"
            + R"("heat":[[1,2,0],[],[]],)"
            + R"("topTopics":[{"id":"t1","title":"T","replies":4,"votes":1,"solved":true,"at":null},)"
              R"({"id":"","title":"","replies":0,"votes":0,"solved":false,"at":null},)"
              R"({"id":"t3","title":"U","replies":1,"votes":2,"solved":true,"at":99}],)"
            + R"("topMembers":[{"id":"u1","name":"Ada","handle":null,"mate":null,"avatar":null,"staff":true,)"
              R"("topics":3,"replies":0,"messages":0},)"
              R"({"id":"u2","name":"Bo","handle":"bo","mate":"m","avatar":"/a.png","staff":false,"topics":1,)"
              R"("replies":2,"messages":3}],)"
            + R"("members":2,"since":400})");
}

TEST_F(InsightsTest, unreadable_answers_are_bad_responses)
{
    // A missing list defaults to empty, but an explicit null is refused, and so are a non-string
    // id or day, a repeated top-level key, text after the value and a totals array with ten
    // entries for nine counts.
    for (const char* body : { R"({"previous":[1,2,3]})", R"({"previous":null})", R"({"days":null})",
             R"({"topTopics":[null]})", R"({"topTopics":[{"id":5}]})", R"({"members":1,"members":2})",
             R"({"days":[{"day":3}]})", R"({"topMembers":[{"mate":1}]})", R"({"totals":[1,2,3,4,5,6,7,8,9,10]})",
             R"({"previous":{"days":null}})", "{} x", "", "[]x" }) {
        EXPECT_EQ(insights(body).value, json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    }
}

} // namespace
} // namespace quv::site::manage
