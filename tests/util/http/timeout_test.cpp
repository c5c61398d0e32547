#include <gtest/gtest.h>

#include "fakes/http/failure_printer.h"
#include "fakes/http/scripted_server.h"
#include "support/result_assertions.h"
#include "util/http/client.h"
#include "util/http/loopback_fixture.h"

namespace quv::util::http {
namespace {

using namespace std::chrono_literals;

// Each case stalls the peer far longer than the limit under test, so a limit
// that does not work shows as a wrong failure kind or a late success, never
// as a flaky timing.
using HttpTimeoutTest = LoopbackTest;

TEST_F(HttpTimeoutTest, AHandshakeThatNeverEndsHitsTheConnectTimeOut)
{
    auto silent = fakes::ScriptedServer::silent();
    Client limited = client({ .connect_timeout = 300ms, .total_timeout = 30s });

    auto answer = limited.send({ .url = silent.url("https") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Timeout);
    EXPECT_TRUE(answer.error().timed_out());
}

TEST_F(HttpTimeoutTest, AHeadThatNeverComesHitsTheWholeRequestTimeOut)
{
    m_server.stall_before_head("/slow", 30s);
    m_server.start();

    auto answer = client({ .total_timeout = 300ms }).send({ .url = url("/slow") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Timeout);
}

TEST_F(HttpTimeoutTest, TheWholeRequestTimeOutCoversTheBody)
{
    std::vector<std::string> pieces(40, std::string(10, 'p'));
    m_server.serve_chunked("/drip", pieces, 100ms);
    m_server.start();

    auto answer = client({ .total_timeout = 700ms, .idle_timeout = 5s }).send({ .url = url("/drip") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Timeout);
}

TEST_F(HttpTimeoutTest, SilenceBeforeTheHeadHitsTheIdleTimeOut)
{
    m_server.stall_before_head("/slow", 30s);
    m_server.start();

    auto answer = client({ .total_timeout = 30s, .idle_timeout = 300ms }).send({ .url = url("/slow") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Timeout);
    EXPECT_EQ(answer.error().message,
        "error sending request for url (" + url("/slow") + "): no data received for 300 ms");
}

TEST_F(HttpTimeoutTest, SilenceInsideTheBodyHitsTheIdleTimeOut)
{
    m_server.stall_in_body("/stall", "first bytes", 1000, 30s);
    m_server.start();

    auto answer = client({ .total_timeout = 30s, .idle_timeout = 300ms }).send({ .url = url("/stall") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Timeout);
}

TEST_F(HttpTimeoutTest, TheIdleTimeOutRestartsWithEveryArrival)
{
    // Eight gaps of 400 ms: far over one idle limit of 1 s in total, never in
    // one silence.
    std::vector<std::string> pieces(9, "piece");
    m_server.serve_chunked("/drip", pieces, 400ms);
    m_server.start();

    QUV_ASSERT_OK_AND_ASSIGN(Response response,
        client({ .total_timeout = 30s, .idle_timeout = 1500ms }).send({ .url = url("/drip") }));
    EXPECT_EQ(response.body.size(), 45u);
}

TEST_F(HttpTimeoutTest, APeerThatHangsUpMidBodyIsOffline)
{
    auto cut = fakes::ScriptedServer::replying("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
    auto answer = client({ .total_timeout = 10s }).send({ .url = cut.url("http") });
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Offline);
}

} // namespace
} // namespace quv::util::http
