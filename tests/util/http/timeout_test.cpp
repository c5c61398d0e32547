/*
 * Runs the real client against loopback peers that stall, drip, hang up or never finish a
 * handshake, and checks which failure kind comes back. The connect, total and idle limits give
 * Timeout, the low-speed limit gives Stalled, a lost peer gives Offline and a requested stop gives
 * Cancelled. A test sets up the server's paths, starts it, and then sends with a client whose
 * other limits are wide enough not to fire first. The fixture supplies the server and a client
 * that trusts its certificate.
 */
#include <stop_token>
#include <thread>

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
    // The address is https, so the client begins a TLS handshake that this peer leaves unanswered.
    auto silent = fakes::ScriptedServer::silent();
    // The total limit is a hundred times the connect limit, so an end within the test's patience
    // can only come from the latter.
    Client limited = client({ .connect_timeout = 300ms, .total_timeout = 30s });

    auto answer = limited.send({ .url = silent.url("https") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Timeout);
    // timed_out() covers more than the Timeout kind: it is also true for Stalled and false for
    // Cancelled, as tests below show.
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
    // Forty pieces 100 ms apart take about 4 s, well past the 700 ms total limit. The gaps stay
    // far below the idle limit of 5 s, so that one cannot be the cause.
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
    // The total limit gives the same kind, so the message is what proves that the idle limit
    // fired.
    EXPECT_EQ(answer.error().message,
        "error sending request for url (" + url("/slow") + "): no data received for 300 ms");
}

TEST_F(HttpTimeoutTest, SilenceInsideTheBodyHitsTheIdleTimeOut)
{
    // Some of the body arrives before the silence, so the idle limit has to go on counting after
    // the head.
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

    // Eight gaps of 400 ms make 3200 ms, more than twice the idle limit of 1500 ms, so the body
    // arrives whole only if each piece restarts the count.
    QUV_ASSERT_OK_AND_ASSIGN(Response response,
        client({ .total_timeout = 30s, .idle_timeout = 1500ms }).send({ .url = url("/drip") }));
    EXPECT_EQ(response.body.size(), 45u);
}

TEST_F(HttpTimeoutTest, APeerThatHangsUpMidBodyIsOffline)
{
    // The head promises 100 bytes and 9 follow. The short body must come back as a failure, not as
    // a complete answer.
    auto cut = fakes::ScriptedServer::replying("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
    auto answer = client({ .total_timeout = 10s }).send({ .url = cut.url("http") });
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Offline);
}


// Fewer than 1 KiB a second over any second fails, as the clients that
// download large files use it (with a longer period).
constexpr ClientSettings::LowSpeed one_kib_a_second { .bytes_per_second = 1024, .period = 1s };

TEST_F(HttpTimeoutTest, APeerThatDripsBytesIsStalled)
{
    // Ten bytes every 100 ms, for 30 s: never idle, always too slow.
    std::vector<std::string> pieces(300, std::string(10, 'd'));
    m_server.serve_chunked("/drip", pieces, 100ms);
    m_server.start();

    // About 100 bytes a second arrive where 1024 are asked for. The idle limit of 5 s and the
    // total of 60 s both lie beyond what this 30 s drip can reach.
    auto answer = client({ .total_timeout = 60s, .idle_timeout = 5s, .low_speed = one_kib_a_second })
                      .send({ .url = url("/drip") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Stalled);
    EXPECT_TRUE(answer.error().timed_out());
    // The period is printed in milliseconds, so 1 s reads as 1000 ms.
    EXPECT_EQ(answer.error().message,
        "error sending request for url (" + url("/drip") + "): fewer than 1024 bytes a second for 1000 ms");
}

TEST_F(HttpTimeoutTest, APeerThatNeverAnswersIsStalled)
{
    m_server.stall_before_head("/silent", 60s);
    m_server.start();

    // No bytes at all is also too slow, so the low-speed limit covers the wait for the head and
    // not just the body.
    auto answer = client({ .total_timeout = 90s, .low_speed = one_kib_a_second }).send({ .url = url("/silent") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Stalled);
}

TEST_F(HttpTimeoutTest, AnAnswerFasterThanTheLowSpeedLimitArrivesWhole)
{
    // 4000 bytes every 200 ms, for well over a period.
    std::vector<std::string> pieces(15, std::string(4000, 'f'));
    // This is about 20,000 bytes a second for some 3 s, so the rate is measured over several
    // periods and passes in each.
    m_server.serve_chunked("/steady", pieces, 200ms);
    m_server.start();

    QUV_ASSERT_OK_AND_ASSIGN(Response response,
        client({ .total_timeout = 60s, .low_speed = one_kib_a_second }).send({ .url = url("/steady") }));
    EXPECT_EQ(response.body.size(), 60'000u);
}

TEST_F(HttpTimeoutTest, AStopCutsATransferThatWaitsForAnAnswer)
{
    m_server.stall_before_head("/silent", 60s);
    m_server.start();
    std::stop_source stop;
    Client stoppable = client({ .total_timeout = 90s, .stop = stop.get_token() });

    // Declared after the stop source it refers to, so it is joined before that source is
    // destroyed, even when an ASSERT leaves the test early.
    std::jthread stopper([&] {
        // Waits until the server has seen the request, so that the stop meets a transfer under way
        // and not one that has yet to start.
        while (m_server.hits("/silent") == 0)
            std::this_thread::sleep_for(20ms);
        stop.request_stop();
    });
    auto answer = stoppable.send({ .url = url("/silent") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Cancelled);
    // A stop is the caller's wish, not a limit that ran out.
    EXPECT_FALSE(answer.error().timed_out());
}

TEST_F(HttpTimeoutTest, AStopCutsAHandshakeThatNeverEnds)
{
    auto silent = fakes::ScriptedServer::silent();
    std::stop_source stop;
    // Both limits are a minute or more, so a quick end can only come from the stop.
    Client stoppable = client({ .connect_timeout = 60s, .total_timeout = 90s, .stop = stop.get_token() });

    // Asked once the peer holds the connection: the handshake is under way.
    std::jthread stopper([&] {
        while (silent.accepted() == 0)
            std::this_thread::sleep_for(20ms);
        stop.request_stop();
    });
    auto answer = stoppable.send({ .url = silent.url("https") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Cancelled);
}

TEST_F(HttpTimeoutTest, AfterAStopNoTransferStarts)
{
    m_server.serve("/any", 200, "body");
    m_server.start();
    std::stop_source stop;
    // Asked before the client exists, so its token already reports a stop at the first send.
    stop.request_stop();

    auto answer = client({ .total_timeout = 10s, .stop = stop.get_token() }).send({ .url = url("/any") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Cancelled);
    // Shows that nothing reached the server. The failure kind alone would also fit a request that
    // was sent and then dropped.
    EXPECT_TRUE(m_server.requests().empty());
}

} // namespace
} // namespace quv::util::http
