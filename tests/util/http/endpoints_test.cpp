/*
 * Checks where the program's web addresses come from: compiled_in() gives the fixed set, and
 * current() gives that set with environment variables laid over it. The tests that override values
 * exist only when QUV_TEST_ENDPOINTS is defined, while the first two run in either build. The
 * environment is shared by the whole process, so the fixture clears it around each test. A test
 * has to set its variables before it calls current().
 */
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include <gtest/gtest.h>

#include "util/http/endpoints.h"

namespace quv::util::http {
namespace {

// A variable that a test here sets must also be listed here, or its value stays in the environment
// for the tests that run after it.
constexpr const char* variables[]
    = { "QUV_SITE_URL", "QUV_GITHUB_API_URL", "QUV_GITHUB_WEB_URL", "QUV_GITHUB_ARCHIVE_URL",
          "QUV_SKILLS_REGISTRY_URL", "QUV_MCP_REGISTRY_URL", "QUV_CA_FILE", "QUV_TEST_CLOCK" };

class EndpointsTest : public ::testing::Test {
protected:
    // Also drops values inherited from the shell that started the tests, which would otherwise
    // count as overrides.
    EndpointsTest() { clear(); }
    // Runs after a failed ASSERT too, so a test that stops early leaves nothing behind.
    ~EndpointsTest() override { clear(); }
    static void clear()
    {
        for (const char* variable : variables)
            ::unsetenv(variable);
    }
};

TEST_F(EndpointsTest, CompiledInValuesAreHttpsHostsWithoutTrailingSlash)
{
    Endpoints endpoints = Endpoints::compiled_in();
    for (const std::string& url : { endpoints.site, endpoints.github_api, endpoints.github_web,
             endpoints.github_sign_in, endpoints.github_archive, endpoints.skills_registry, endpoints.mcp_registry }) {
        EXPECT_TRUE(url.starts_with("https://")) << url;
        EXPECT_FALSE(url.ends_with("/")) << url;
    }
    EXPECT_EQ(endpoints.ca_file, std::nullopt);
    EXPECT_EQ(endpoints.page_clock, std::nullopt);
}

TEST_F(EndpointsTest, WithoutVariablesTheCompiledInValuesHold)
{
    // The fixture has emptied the environment, so this holds in the build that reads the variables
    // as well.
    Endpoints current = Endpoints::current();
    Endpoints compiled = Endpoints::compiled_in();
    EXPECT_EQ(current.site, compiled.site);
    EXPECT_EQ(current.github_api, compiled.github_api);
    EXPECT_EQ(current.ca_file, std::nullopt);
    EXPECT_EQ(current.page_clock, std::nullopt);
}

#ifdef QUV_TEST_ENDPOINTS
TEST_F(EndpointsTest, TheTestBuildTakesEveryVariable)
{
    ::setenv("QUV_SITE_URL", "https://127.0.0.1:1001/", 1);
    ::setenv("QUV_GITHUB_API_URL", "https://127.0.0.1:1002", 1);
    ::setenv("QUV_GITHUB_WEB_URL", "https://127.0.0.1:1003", 1);
    ::setenv("QUV_GITHUB_ARCHIVE_URL", "https://127.0.0.1:1004", 1);
    ::setenv("QUV_SKILLS_REGISTRY_URL", "https://127.0.0.1:1005//", 1);
    ::setenv("QUV_MCP_REGISTRY_URL", "https://127.0.0.1:1006", 1);
    ::setenv("QUV_CA_FILE", "/tmp/ca.pem", 1);

    Endpoints endpoints = Endpoints::current();

    // The slash at the end of the given value is gone.
    EXPECT_EQ(endpoints.site, "https://127.0.0.1:1001");
    EXPECT_EQ(endpoints.github_api, "https://127.0.0.1:1002");
    // The web variable sets the sign-in address, not github_web.
    EXPECT_EQ(endpoints.github_sign_in, "https://127.0.0.1:1003");
    EXPECT_EQ(endpoints.github_archive, "https://127.0.0.1:1004");
    // Two slashes were given at the end, and both are removed.
    EXPECT_EQ(endpoints.skills_registry, "https://127.0.0.1:1005");
    EXPECT_EQ(endpoints.mcp_registry, "https://127.0.0.1:1006");
    EXPECT_EQ(endpoints.ca_file, std::filesystem::path("/tmp/ca.pem"));
}

// The sign-in page may move to a fake; GitHub's source pages stay where the
// compiled-in items name them, so those items keep reading their content.
TEST_F(EndpointsTest, MovingTheSignInPageLeavesTheSourcePagesOnGitHub)
{
    ::setenv("QUV_GITHUB_WEB_URL", "https://localhost:1003", 1);
    ::setenv("QUV_GITHUB_API_URL", "https://127.0.0.1:1002", 1);
    Endpoints endpoints = Endpoints::current();
    EXPECT_EQ(endpoints.github_sign_in, "https://localhost:1003");
    EXPECT_EQ(endpoints.github_web, "https://github.com");
}

TEST_F(EndpointsTest, AnEmptyVariableKeepsTheCompiledInValue)
{
    ::setenv("QUV_SITE_URL", "", 1);
    ::setenv("QUV_CA_FILE", "", 1);
    // A variable that is set but empty counts as unset, so ca_file stays nullopt and does not
    // become an empty path.
    EXPECT_EQ(Endpoints::current().site, Endpoints::compiled_in().site);
    EXPECT_EQ(Endpoints::current().ca_file, std::nullopt);
}

TEST_F(EndpointsTest, ThePageClockIsReadAsAnRfc3339TimeInAnyOffset)
{
    // With nullopt in millis the text must be refused, which leaves page_clock unset.
    struct Case {
        const char* text;
        std::optional<std::int64_t> millis;
    };
    // The first three rows are one moment written in three ways: 01:00 on the 17th less 13 hours,
    // and 04:00 plus 8 hours, are both 12:00 UTC on the 16th. The third has half a second more,
    // hence 500 ms, and a blank in place of the T. A date without a time is refused.
    for (auto [text, millis] : std::initializer_list<Case> {
             { "2026-12-16T12:00:00Z", 1'797'422'400'000 },
             { "2026-12-17T01:00:00+13:00", 1'797'422'400'000 },
             { "2026-12-16 04:00:00.5-08:00", 1'797'422'400'500 },
             { "2026-12-16", std::nullopt },
             { "tomorrow", std::nullopt },
             { "", std::nullopt },
         }) {
        ::setenv("QUV_TEST_CLOCK", text, 1);
        auto clock = Endpoints::current().page_clock;
        // Fatal on purpose: when only one side has a value, going on would dereference an empty
        // optional.
        ASSERT_EQ(clock.has_value(), millis.has_value()) << text;
        if (millis) {
            EXPECT_EQ(util::time::unix_millis(*clock), *millis) << text;
        }
    }
}
#endif

} // namespace
} // namespace quv::util::http
