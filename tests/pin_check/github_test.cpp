/*
 * Checks the HTTP client that talks to the GitHub API, using a local fake server. A response of
 * any status counts as an answer, while an oversized body, a time-out, a spent time budget or a
 * failed connection gives none. Redirects are followed a limited number of times and only on the
 * same host and scheme. The clock is passed in, so the budget can be tested without waiting.
 */
#include <gtest/gtest.h>

#include "fakes/http/fake_github.h"
#include "pin_check/github.h"
#include "support/temp_folder.h"

namespace quv::pin_check {
namespace {

using namespace std::chrono_literals;

class GitHubClientTest : public ::testing::Test {
protected:
    GitHubClientTest()
        : m_github(m_folder.path())
    {
    }

    // Tests that do not care about the budget use the real clock. The client is moved out of the
    // result that held it.
    GitHub client(GitHub::Clock clock = std::chrono::steady_clock::now)
    {
        auto made = GitHub::create(m_github.endpoints(), std::move(clock));
        EXPECT_TRUE(made.has_value());
        return std::move(*made);
    }

    testing::TempFolder m_folder;
    fakes::FakeGitHub m_github;
};

TEST_F(GitHubClientTest, SendsGitHubsHeadersAndAnswersAnyStatus)
{
    m_github.repository("acme/tools", "main");
    m_github.rate_limit("/repos/acme/limited");
    m_github.start();
    GitHub github = client();

    auto answer = github.get("/repos/acme/tools");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("\"default_branch\":\"main\""), std::string::npos);
    auto request = m_github.server().requests().at(0);
    EXPECT_EQ(request.header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(request.header("X-GitHub-Api-Version"), "2022-11-28");
    // Holds the application's version, so this line changes with it.
    EXPECT_EQ(request.header("User-Agent"), "quvskills-desktop/0.8.3");

    // Error statuses come back as answers, so the caller can tell a rate limit from a missing
    // repository. An empty result is kept for requests without a usable response.
    auto limited = github.get("/repos/acme/limited");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 403);
    auto missing = github.get("/repos/acme/missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(GitHubClientTest, FollowsAtMostTwoRedirectsOnItsOwnHost)
{
    std::string base = m_github.server().base_url();
    // Two hops, with a 301 and a 307, lead to the final answer: exactly what is allowed.
    m_github.redirect("/repos/old/one", 301, base + "/repos/old/two");
    m_github.redirect("/repos/old/two", 307, base + "/repos/new/tools");
    m_github.repository("new/tools", "main");
    m_github.redirect("/repos/chain/1", 301, base + "/repos/chain/2");
    m_github.redirect("/repos/chain/2", 301, base + "/repos/chain/3");
    m_github.redirect("/repos/chain/3", 301, base + "/repos/chain/4");
    m_github.repository("chain/4", "main");
    m_github.start();
    GitHub github = client();

    auto followed = github.get("/repos/old/one");
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->status, 200);

    auto stopped = github.get("/repos/chain/1");
    ASSERT_TRUE(stopped);
    // Chain 1 to 2 and 2 to 3 use up both redirects. The 301 sent by chain/3 is then returned as
    // it is, and chain/4 is never asked.
    EXPECT_EQ(stopped->status, 301);
    EXPECT_EQ(m_github.server().hits("/repos/chain/3"), 1u);
    EXPECT_EQ(m_github.server().hits("/repos/chain/4"), 0u);
}

TEST_F(GitHubClientTest, DoesNotFollowARedirectToAnotherHostOrScheme)
{
    // Both targets use the server's own port, so just the host name or the scheme differs from
    // what the client was given.
    std::string port = std::to_string(m_github.server().port());
    m_github.redirect("/repos/a/host", 301, "https://localhost:" + port + "/repos/new/tools");
    m_github.redirect("/repos/a/scheme", 301, "http://127.0.0.1:" + port + "/repos/new/tools");
    m_github.repository("new/tools", "main");
    m_github.start();
    GitHub github = client();

    for (const char* path : { "/repos/a/host", "/repos/a/scheme" }) {
        auto answer = github.get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 301) << path;
    }
    // The status alone would not show whether the client had tried the target; the hit count does.
    EXPECT_EQ(m_github.server().hits("/repos/new/tools"), 0u);
}

TEST_F(GitHubClientTest, BodiesOverFourMebibytesGiveNothing)
{
    // 4 × 1024 × 1024 bytes. A body of exactly this size is still accepted, one byte more is not.
    constexpr std::size_t cap = 4'194'304;
    m_github.answer("/exact", 200, std::string(cap, ' '));
    m_github.answer("/announced", 200, std::string(cap + 1, ' '));
    // Without an announced length the limit can be applied only while the body is being read, so
    // that way is tried at the cap and one byte past it too.
    m_github.unsized("/unannounced", std::string(cap + 1, ' '));
    m_github.unsized("/unannounced-exact", std::string(cap, ' '));
    m_github.start();
    GitHub github = client();

    auto exact = github.get("/exact");
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->body.size(), cap);
    EXPECT_FALSE(github.get("/announced"));
    EXPECT_FALSE(github.get("/unannounced"));
    auto unannounced_exact = github.get("/unannounced-exact");
    ASSERT_TRUE(unannounced_exact);
    EXPECT_EQ(unannounced_exact->body.size(), cap);
}

TEST_F(GitHubClientTest, ASlowAnswerGivesNothing)
{
    // The delay has to be longer than the client is willing to wait; a shorter one would turn this
    // into an ordinary answer.
    m_github.slow("/repos/slow/tools", 30s);
    m_github.start();
    EXPECT_FALSE(client().get("/repos/slow/tools"));
}

TEST_F(GitHubClientTest, NoRequestStartsOnceTheBudgetIsSpent)
{
    m_github.repository("acme/tools", "main");
    m_github.start();
    auto start = std::chrono::steady_clock::now();
    auto elapsed = std::make_shared<std::chrono::steady_clock::duration>(0s);
    // The clock reads the shared duration on each call, so writing to it moves the client's time.
    // The client is created at zero elapsed time.
    GitHub github = client([start, elapsed] { return start + *elapsed; });

    *elapsed = 12s;
    // Exactly 12 seconds is still within the budget.
    EXPECT_TRUE(github.get("/repos/acme/tools"));
    *elapsed = 12s + 1ms;
    // One millisecond later the request is refused before it is sent, which is why the server has
    // seen a single request.
    EXPECT_FALSE(github.get("/repos/acme/tools"));
    EXPECT_EQ(m_github.server().requests().size(), 1u);
}

TEST(GitHubClient, NoConnectionGivesNothing)
{
    util::http::Endpoints endpoints = util::http::Endpoints::compiled_in();
    // Port 1 on the local machine, where no server is expected to listen, so the connection is
    // refused.
    endpoints.github_api = "https://127.0.0.1:1";
    auto github = GitHub::create(endpoints);
    ASSERT_TRUE(github);
    EXPECT_FALSE(github->get("/repos/acme/tools"));
}

} // namespace
} // namespace quv::pin_check
