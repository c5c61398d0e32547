/*
 * Drives the site_benchmark_summary command through the dispatcher with canned site replies, and
 * checks the normalised summary that comes back. The summary helper queues a reply and then makes
 * the call, in that order, since the call consumes the reply. Objects of any shape are expected to
 * yield a complete summary with defaults, while other bodies give a bad-response error.
 */
#include "site/commands/commands_fixture.h"

#include "site/updates/bind.h"

namespace quv::site::updates {
namespace {

using json = nlohmann::ordered_json;

class Summary : public commands::CommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before its dispatcher and state are used. A failed binding is
        // fatal, so the test body does not run against a missing command.
        CommandsTest::SetUp();
        ASSERT_TRUE(bind_update_commands(dispatcher, state));
    }

    dispatch::Answer summary(std::string_view body)
    {
        transport.reply(200, std::string(body));
        return call("site_benchmark_summary");
    }
};

TEST_F(Summary, an_empty_answer_gives_the_defaults)
{
    auto answer = summary("{}");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(transport.last().url, "https://quvskills.example/api/benchmark?sira=sonuclar");
    EXPECT_EQ(answer.value.dump(),
        R"({"agents":[],"days":[],"models":[],"skills":[],)"
        R"("totals":{"installs":0,"rating":null,"reports":0,"success":null,"tokens":null},"window_days":30})");
}

TEST_F(Summary, a_messy_answer_is_normalised)
{
    // Counts are rounded with halves going up and negatives raised to 0: 12.5 gives 13, 2.5 gives
    // 3, -3 gives 0. A count sent as text is 0 and a measure sent as text is null. Agents without
    // a usable name are dropped, while the numeric name 7 becomes "7". Each list keeps only its
    // own members, so installs vanishes from agents.
    auto answer = summary(R"({"window_days":7.9,"extra":1,
        "totals":{"reports":12.5,"installs":-3,"success":-0.2,"rating":4,"tokens":"12"},
        "agents":[{"agent":"claude","reports":"12","success":0.5,"rating":4,"tokens":1e3,"installs":9},
                  {"reports":1},{"agent":"  "},{"agent":7,"reports":2.5},5],
        "models":[{"model":"m","rating":3.5,"tokens":2}],
        "days":[{"day":"2026-12-01","reports":-1,"rating":5,"tokens":1,"installs":2,"success":1}],
        "skills":{"skill":"k:a"}})");
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value.dump(),
        R"({"agents":[{"agent":"claude","rating":4.0,"reports":0,"success":0.5,"tokens":1000.0},)"
        R"({"agent":"7","rating":null,"reports":3,"success":null,"tokens":null}],)"
        R"("days":[{"day":"2026-12-01","reports":0,"success":1.0}],)"
        R"("models":[{"model":"m","rating":3.5,"reports":0,"success":null}],"skills":[],)"
        R"("totals":{"installs":0,"rating":4.0,"reports":13,"success":-0.2,"tokens":null},"window_days":7})");
    // The first text is pasted raw into the JSON, so "\"14\"" arrives as a string. window_days is
    // cut, not rounded: 7.9 gives 7, and 0.5 gives 0, which falls back to 30.
    for (auto [window, days] : { std::pair<const char*, std::int64_t> { "0.5", 30 }, std::pair<const char*, std::int64_t> { "0", 30 }, std::pair<const char*, std::int64_t> { "\"14\"", 30 },
             std::pair<const char*, std::int64_t> { "7", 7 }, std::pair<const char*, std::int64_t> { "1e300", 9223372036854775807 } }) {
        auto read = summary(std::string(R"({"window_days":)") + window + "}");
        EXPECT_EQ(read.value["window_days"], days) << window;
    }
    auto skills = summary(R"({"skills":[{"skill":"k:a"},{"skill":"k:b","installs":2.5,"rating":1}]})");
    EXPECT_EQ(skills.value["skills"].dump(),
        R"([{"installs":0,"rating":null,"reports":0,"skill":"k:a","success":null,"tokens":null},)"
        R"({"installs":3,"rating":1.0,"reports":0,"skill":"k:b","success":null,"tokens":null}])");
}

TEST_F(Summary, answers_that_are_not_objects_fail)
{
    for (const char* body : { "[]", "\"x\"", "3", "true", "null" })
        EXPECT_EQ(summary(body).value, json({ { "code", "bad-response" }, { "kind", "server" }, { "status", 200 } }))
            << body;
    // Status 203 tells the two failures apart: valid JSON of the wrong shape is reported with 200,
    // but text that cannot be parsed keeps the reply's own status.
    transport.reply(203, "[]");
    EXPECT_EQ(call("site_benchmark_summary").value["status"], 200);
    transport.reply(203, "not json");
    EXPECT_EQ(call("site_benchmark_summary").value["status"], 203);
}

} // namespace
} // namespace quv::site::updates
