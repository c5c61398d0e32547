/*
 * Runs lookup against a local fake HTTPS site and checks what is sent, what is filtered out and
 * which status comes back. The fixture starts the site, puts its address and certificate file into
 * the endpoints and builds a live catalog on them. Its run method then passes needs, agent and
 * project folder to lookup, while finder supplies suggestions or a fixed reply and records the
 * searches it received. The status cases reuse that path and compare the whole answer as JSON
 * text. The last test does the same without a reachable site.
 */
#include "find_skill/lookup/lookup.h"

#include <gtest/gtest.h>

#include "core/support/test_machine.h"
#include "fakes/site/fake_site_find.h"
#include "live_catalog/live_fixture.h"
#include "support/temp_folder.h"
#include "util/json/write.h"

namespace quv::find_skill {
namespace {

using Reply = fakes::FakeSiteFind::Reply;

// The whole text must be an unsigned 64-bit number, with at most one leading plus. Anything else,
// an absent header included, falls back to 60: 18446744073709551615 still fits, while one more
// overflows and gives 60.
TEST(RetrySeconds, reads_an_unsigned_number_else_sixty)
{
    EXPECT_EQ(retry_seconds("120"), 120u);
    EXPECT_EQ(retry_seconds("+7"), 7u);
    EXPECT_EQ(retry_seconds("0"), 0u);
    EXPECT_EQ(retry_seconds("18446744073709551615"), UINT64_MAX);
    for (std::string_view text :
        { "Wed, 21 Oct 2026 07:28:00 GMT", "", "+", "++1", "-1", "1.5", " 1", "18446744073709551616" })
        EXPECT_EQ(retry_seconds(text), 60u) << text;
    EXPECT_EQ(retry_seconds(std::nullopt), 60u);
}

class LookupOverHttps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The site has to run before its address is read, and both endpoint fields are set before
        // the live catalog receives them.
        site.start();
        endpoints.site = site.base_url();
        endpoints.ca_file = site.ca_file();
        live = live_catalog::LiveCatalog::create(temp.path() / "state", shared, endpoints).value();
    }

    // An empty folder, the default, means that no project filters the suggestions.
    Lookup run(
        std::vector<Need> needs, std::optional<std::string> agent = std::nullopt, std::string folder = "")
    {
        return lookup(std::move(needs), agent, folder,
            { .machine = machine,
                .endpoints = endpoints,
                .catalog = shared->items(),
                .live = live.get(),
                .records = {} });
    }

    // Members are built in this order and destroyed in reverse: the site and the machine take
    // paths from temp, and the finder attaches to the site, so temp has to stay first.
    testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    fakes::FakeSiteFind finder { site };
    util::http::Endpoints endpoints;
    core::Machine machine = testing::test_machine(temp.path() / "home");
    std::shared_ptr<const core::SharedCatalog> shared = live_catalog::testing::shared_of({});
    std::shared_ptr<live_catalog::LiveCatalog> live;
};

TEST_F(LookupOverHttps, sends_five_cleaned_needs_and_keeps_the_sent_reasons)
{
    finder.add_suggestions(
        "postgres", { { { "slug", "pg-tools" }, { "title", "PG tools" }, { "type", "mcp" } } });
    // "Postgres" and "postgres " clean to the same phrase and count once. With vue, react, svelte
    // and astro that makes five, so django is cut.
    auto answer
        = run({ { "Postgres", "a database", "mcp" }, { "postgres ", "", "" }, { "vue", "", "" },
                  { "react", "ui", "" }, { "svelte", "", "" }, { "astro", "", "" }, { "django", "", "" } },
            "claude");
    ASSERT_EQ(answer.status, Lookup::Status::ok);
    // All five needs travel in one search, and an empty type is sent as "any".
    EXPECT_EQ(finder.searches(),
        (std::vector<std::string> { "postgres:mcp;vue:any;react:any;svelte:any;astro:any" }));
    EXPECT_EQ(finder.agents(), (std::vector<std::string> { "claude" }));
    // The search string holds only phrase and type, so the reasons are matched back to the cleaned
    // needs: index 2 is react with "ui", index 1 is vue without one.
    ASSERT_EQ(answer.result.needs.size(), 5u);
    EXPECT_EQ(answer.result.needs[0].why, "a database");
    EXPECT_EQ(answer.result.needs[2].why, "ui");
    EXPECT_EQ(answer.result.needs[1].why, "");
    ASSERT_EQ(answer.result.items.size(), 1u);
    EXPECT_EQ(answer.result.items[0].item->id, "quv-live:pg-tools");
}

TEST_F(LookupOverHttps, drops_what_the_project_already_has)
{
    std::filesystem::create_directories(temp.path() / "project");
    // The stream is a temporary, so the file is flushed and closed before lookup reads it. The
    // server name pg-tools equals the slug of the first suggestion, which is why only PG admin
    // remains.
    std::ofstream(temp.path() / "project" / ".mcp.json") << R"({"mcpServers": {"pg-tools": {}}})";
    finder.add_suggestions("postgres",
        { { { "slug", "pg-tools" }, { "title", "PG tools" }, { "type", "mcp" } },
            { { "slug", "pg-admin" }, { "title", "PG admin" }, { "type", "mcp" } } });
    auto answer = run({ { "postgres", "", "mcp" } }, std::nullopt, (temp.path() / "project").string());
    ASSERT_EQ(answer.status, Lookup::Status::ok);
    ASSERT_EQ(answer.result.items.size(), 1u);
    EXPECT_EQ(answer.result.items[0].title, "PG admin");
    // A folder that is no project filters nothing.
    answer = run({ { "postgres", "", "mcp" } }, std::nullopt, "relative/project");
    EXPECT_EQ(answer.result.items.size(), 2u);
}

TEST_F(LookupOverHttps, answers_invalid_without_a_request_when_no_need_is_left)
{
    // "x" is too short and "a:b" contains the colon that separates phrase and type in the query,
    // so both needs are dropped.
    EXPECT_EQ(run({ { "x", "", "" }, { "a:b", "", "" } }).status, Lookup::Status::invalid);
    EXPECT_TRUE(finder.searches().empty());
}

struct StatusCase {
    std::string label;
    Reply reply;
    std::string answer;
};

// GoogleTest finds this overload through the namespace and prints the label as the parameter
// value.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.label;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class LookupStatus : public LookupOverHttps, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(LookupStatus, follows_the_site_answer)
{
    finder.set_search_reply(GetParam().reply);
    EXPECT_EQ(util::json::write_text(run({ { "vue", "", "skill" } })), GetParam().answer);
}

// Pads a valid empty search with trailing spaces, which JSON permits, so only the size differs
// between cases. The body is 26 bytes, so a size of 30 adds 4 spaces; a smaller size than 26 would
// wrap the subtraction.
std::string empty_search(std::size_t size)
{
    std::string body = R"({"needs": [], "items": []})";
    return body + std::string(size - body.size(), ' ');
}

// Only 400 means invalid and only 429 carries seconds. A 200 still ends as unavailable when
// "items" is absent, when the body has 1048577 bytes instead of 1048576, or when the answer stalls
// for 13 seconds.
INSTANTIATE_TEST_SUITE_P(Replies, LookupStatus,
    ::testing::Values(StatusCase { "bad request", { 400, "{}", {}, {} }, R"({"status":"invalid"})" },
        StatusCase { "rate limited", { 429, "", { { "Retry-After", "120" } }, {} },
            R"({"status":"rate_limited","seconds":120})" },
        StatusCase { "rate limited until a date",
            { 429, "", { { "Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT" } }, {} },
            R"({"status":"rate_limited","seconds":60})" },
        StatusCase { "server error", { 500, "{}", {}, {} }, R"({"status":"unavailable"})" },
        StatusCase { "no content", { 204, "", {}, {} }, R"({"status":"unavailable"})" },
        StatusCase { "not a search", { 200, R"({"needs": []})", {}, {} }, R"({"status":"unavailable"})" },
        StatusCase { "a body of 1 MiB", { 200, empty_search(1024 * 1024), {}, {} },
            R"({"status":"ok","result":{"needs":[],"items":[]}})" },
        StatusCase { "a body one byte over 1 MiB", { 200, empty_search(1024 * 1024 + 1), {}, {} },
            R"({"status":"unavailable"})" },
        StatusCase { "an answer stalled past 12 seconds",
            { 200, empty_search(30), {}, std::chrono::seconds(13) }, R"({"status":"unavailable"})" }));

// The need is valid, so the failed connection decides the status, and it gives the same answer as
// a server error.
TEST(LookupWithoutSite, is_unavailable)
{
    testing::TempFolder temp;
    auto endpoints = live_catalog::testing::unreachable_endpoints();
    auto shared = live_catalog::testing::shared_of({});
    auto live = live_catalog::LiveCatalog::create(temp.path(), shared, endpoints).value();
    auto machine = testing::test_machine(temp.path());
    auto answer = lookup({ { "vue", "", "" } }, std::nullopt, "",
        { .machine = machine,
            .endpoints = endpoints,
            .catalog = shared->items(),
            .live = live.get(),
            .records = {} });
    EXPECT_EQ(answer.status, Lookup::Status::unavailable);
}

} // namespace
} // namespace quv::find_skill
