/*
 * Exercises the HTTP client end to end against servers on the loopback address. Tests built on the
 * fixture register routes on m_server, start it, then send requests with a client that trusts it;
 * others replay raw bytes from a scripted server, to control exactly what the client reads. They
 * cover how answers, redirects and failures are reported, which authorities are trusted, use from
 * several threads, and the cap on bodies. A body ends up either in the response or in a sink
 * passed to send, and RecordingSink notes what such a sink is given.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/http/failure_printer.h"
#include "fakes/http/scripted_server.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"
#include "util/http/client.h"
#include "util/http/loopback_fixture.h"

namespace quv::util::http {
namespace {

using namespace std::chrono_literals;

// Declaring client here would hide the base class's overload, so the using declaration brings it
// back. The version below relies on it by passing on a ClientSettings.
class HttpClientTest : public LoopbackTest {
protected:
    using LoopbackTest::client;
    Client client(std::optional<std::uint64_t> cap = std::nullopt)
    {
        // The total timeout turns a stalled transfer into a failed test instead of a hanging one.
        // Without an argument the cap stays unset.
        return client(ClientSettings { .connect_timeout = 5s, .total_timeout = 10s, .body_cap = cap });
    }
};

TEST_F(HttpClientTest, AnswersStatusHeadersAndBody)
{
    m_server.serve("/thing", 201, "hello", "text/plain", { { "X-Custom", "  Value  " } });
    m_server.start();

    QUV_ASSERT_OK_AND_ASSIGN(Response response,
        client().send({ .url = url("/thing"), .headers = { { "Accept", "application/json" } } }));

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "hello");
    EXPECT_FALSE(response.truncated);
    EXPECT_EQ(response.content_length, 5u);
    // The server sends "  Value  " under "X-Custom": surrounding blanks are removed, and lookup
    // ignores the case of the name.
    EXPECT_EQ(response.header("x-custom"), "Value");
    EXPECT_EQ(response.header("Content-Type"), "text/plain");
    // Names are stored in lower case, whatever case the server used.
    for (const auto& header : response.headers)
        EXPECT_EQ(header.name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << header.name;

    auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("User-Agent"), "quv-test/1.0");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    // A value here would invite a compressed body, whose announced length would no longer match
    // the text that was served.
    EXPECT_EQ(requests[0].header("Accept-Encoding"), "");
}

// A 4xx or 5xx status does not make send fail. The caller gets a normal response, body included,
// and has to look at the status.
TEST_F(HttpClientTest, ErrorStatusesAreAnswers)
{
    m_server.serve("/missing", 404, "nope");
    m_server.serve("/broken", 500, "boom");
    m_server.start();

    QUV_ASSERT_OK_AND_ASSIGN(Response missing, client().send({ .url = url("/missing") }));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "nope");
    QUV_ASSERT_OK_AND_ASSIGN(Response broken, client().send({ .url = url("/broken") }));
    EXPECT_EQ(broken.status, 500);
}

TEST_F(HttpClientTest, PostAndDeleteSendTheirBodyWithoutAFormContentType)
{
    std::vector<std::string> seen;
    // The handler echoes the content type in front of the bar, so a type added by the client
    // itself would show up in the body.
    m_server.routes().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "text/plain");
    });
    m_server.routes().Delete("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("deleted|" + request.body, "text/plain");
    });
    m_server.start();

    QUV_ASSERT_OK_AND_ASSIGN(Response json,
        client().send({ .method = Method::Post,
            .url = url("/echo"),
            .headers = { { "Content-Type", "application/json" } },
            .body = "{\"a\":1}" }));
    EXPECT_EQ(json.body, "application/json|{\"a\":1}");

    QUV_ASSERT_OK_AND_ASSIGN(Response empty, client().send({ .method = Method::Post, .url = url("/echo") }));
    EXPECT_EQ(empty.body, "|");
    // A POST without a body still announces a length of zero instead of leaving the header out.
    EXPECT_EQ(m_server.requests().back().header("Content-Length"), "0");

    QUV_ASSERT_OK_AND_ASSIGN(
        Response deleted, client().send({ .method = Method::Delete, .url = url("/echo") }));
    EXPECT_EQ(deleted.body, "deleted|");
}

TEST_F(HttpClientTest, RefusesAPeerSignedByAnUnknownAuthority)
{
    m_server.serve("/thing", 200, "hello");
    m_server.start();
    // No CA file is given, so this client has no reason to trust the certificate that the
    // fixture's own client accepts.
    QUV_ASSERT_OK_AND_ASSIGN(Client untrusting, Client::create({ .user_agent = "quv-test/1.0" }));

    auto answer = untrusting.send({ .url = url("/thing") });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Offline);
    EXPECT_FALSE(answer.error().timed_out());
    // Only the start of the text is compared, because the cause after the colon is left open.
    EXPECT_TRUE(answer.error().message.starts_with("error sending request for url (" + url("/thing") + "): "))
        << answer.error().message;
}

// Clients share open connections and TLS sessions only with clients that
// trust the same authorities.
TEST_F(HttpClientTest, AConnectionOfATrustingClientIsNotReusedByAnUntrustingOne)
{
    m_server.serve("/thing", 200, "hello");
    m_server.start();
    // In the first round the untrusting client comes right after a successful trusted exchange,
    // when an open connection could be picked up. The second round shows that its failure did not
    // spoil things for the trusting client, and then tries again.
    for (int round = 0; round < 2; ++round) {
        auto trusted = client().send({ .url = url("/thing") });
        ASSERT_TRUE(trusted.has_value()) << trusted.error().message;
        EXPECT_EQ(trusted->body, "hello");
        QUV_ASSERT_OK_AND_ASSIGN(Client untrusting, Client::create({ .user_agent = "quv-test/1.0" }));
        EXPECT_FALSE(untrusting.send({ .url = url("/thing") }).has_value());
    }
}

TEST(HttpClientCreate, FailsOnAMissingOrEmptyCaFile)
{
    testing::TempFolder folder;
    auto missing = folder.path() / "missing.pem";
    // The file is read when the client is created, so a bad path is reported there and not at the
    // first request.
    QUV_ASSERT_ERROR(
        Client::create({ .ca_file = missing }), "could not read the CA file " + missing.string());

    auto empty = folder.path() / "empty.pem";
    // Opening for writing and closing at once leaves a file of zero bytes: readable, but with no
    // certificate in it.
    std::FILE* file = std::fopen(empty.c_str(), "w");
    std::fclose(file);
    QUV_ASSERT_ERROR(
        Client::create({ .ca_file = empty }), "the CA file " + empty.string() + " holds no certificate");
}

TEST_F(HttpClientTest, NeverFollowsARedirect)
{
    m_server.redirect("/absolute", 301, url("/target"));
    m_server.redirect("/relative/from", 302, "../to?x=1");
    m_server.serve("/target", 200, "target");
    m_server.start();

    QUV_ASSERT_OK_AND_ASSIGN(Response absolute, client().send({ .url = url("/absolute") }));
    EXPECT_EQ(absolute.status, 301);
    EXPECT_EQ(absolute.body, "moved");
    EXPECT_EQ(absolute.redirect_url, url("/target"));
    // The hit count proves that the target was never requested, which the 301 status alone would
    // not show.
    EXPECT_EQ(m_server.hits("/target"), 0u);

    QUV_ASSERT_OK_AND_ASSIGN(Response relative, client().send({ .url = url("/relative/from") }));
    EXPECT_EQ(relative.status, 302);
    // The location is resolved against the request's URL: "../to?x=1" seen from "/relative/from"
    // climbs out of "/relative/" and gives "/to?x=1". No route exists for it, and none is needed.
    EXPECT_EQ(relative.redirect_url, url("/to?x=1"));
}

TEST_F(HttpClientTest, ANonRedirectAnswerHasNoRedirectTarget)
{
    // A Location header on a 200 answer is legal but is no redirect, so the status decides whether
    // a target is reported.
    m_server.serve("/plain", 200, "x", "text/plain", { { "Location", "/elsewhere" } });
    m_server.start();
    QUV_ASSERT_OK_AND_ASSIGN(Response response, client().send({ .url = url("/plain") }));
    EXPECT_EQ(response.redirect_url, std::nullopt);
}

TEST_F(HttpClientTest, OneClientServesManyThreadsAtOnce)
{
    m_server.routes().Get("/n/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("answer " + std::string(request.matches[1]), "text/plain");
    });
    m_server.start();
    Client shared = client();

    std::vector<std::thread> threads;
    std::atomic<int> right { 0 };
    for (int t = 0; t < 8; ++t) {
        // The counter and the client are shared by reference, but t is copied, since the loop goes
        // on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                // Since i stays below 10, each request has its own number: thread 3 in round 2
                // asks for 32. An answer delivered to the wrong thread therefore cannot match.
                std::string n = std::to_string(t * 10 + i);
                auto response = shared.send({ .url = url("/n/" + n) });
                if (response && response->body == "answer " + n)
                    ++right;
            }
        });
    }
    // Joining comes before the count is read, so all 8 times 5 requests are finished by then.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(right, 40);
}

// One body size, and whether a body of that size should be reported as cut at the cap.
struct CapCase {
    const char* name;
    std::size_t body_size;
    bool truncated;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one that the fixture already has.
class HttpBodyCapTest : public HttpClientTest, public ::testing::WithParamInterface<CapCase> { };

constexpr std::uint64_t cap = 100'000;

TEST_P(HttpBodyCapTest, CutsEveryBodyFormAtTheCap)
{
    const CapCase& row = GetParam();
    std::string body(row.body_size, 'b');
    m_server.serve("/sized", 200, body);
    m_server.serve_without_length("/unsized", body);
    // The halves always add up to the whole body, for odd sizes too: 100,001 bytes split into
    // 50,000 and 50,001.
    m_server.serve_chunked("/chunked", { body.substr(0, body.size() / 2), body.substr(body.size() / 2) });
    m_server.start();

    for (const char* path : { "/sized", "/unsized", "/chunked" }) {
        QUV_ASSERT_OK_AND_ASSIGN(Response response, client(cap).send({ .url = url(path) }));
        EXPECT_EQ(response.status, 200) << path;
        EXPECT_EQ(response.truncated, row.truncated) << path;
        // For bodies shorter than the cap substr returns the whole text, so one comparison serves
        // cut and uncut rows.
        EXPECT_EQ(response.body, body.substr(0, cap)) << path;
    }
}

// Truncated means that bytes were dropped, not that the cap was reached: 100,000 bytes fit exactly
// and count as whole, while 100,001 lose their last byte and count as cut.
INSTANTIATE_TEST_SUITE_P(Sizes, HttpBodyCapTest,
    ::testing::Values(CapCase { "empty", 0, false }, CapCase { "below", cap - 1, false },
        CapCase { "exact", cap, false }, CapCase { "one_over", cap + 1, true },
        CapCase { "far_over", 5 * cap, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, AnnouncedLengthIsReportedEvenWhenTheBodyIsCut)
{
    m_server.serve("/big", 200, std::string(10'000, 'z'));
    m_server.start();
    // The cap limits what is kept, not what is reported: 10 bytes are stored while content_length
    // still says 10,000, so a caller can learn the full size.
    QUV_ASSERT_OK_AND_ASSIGN(Response response, client(10).send({ .url = url("/big") }));
    EXPECT_EQ(response.content_length, 10'000u);
    EXPECT_EQ(response.body, std::string(10, 'z'));
    EXPECT_TRUE(response.truncated);
}

// Keeps the order of the calls and the received bytes, and can be told to refuse at the head or
// during the body. The settings must be in place before the sink is passed to send.
class RecordingSink final : public BodySink {
public:
    Status accept_head(const Head& head) override
    {
        events.push_back("head " + std::to_string(head.status));
        if (refuse_head)
            return fail("head refused");
        return {};
    }
    Status accept(std::string_view piece) override
    {
        // A piece leaves an event only if nothing came before it, so a correct transfer records
        // the head and nothing else.
        if (events.empty())
            events.push_back("piece before head");
        // The piece is stored before the limit is tested, so the body also holds the piece that
        // led to the refusal and may be longer than refuse_after.
        body.append(piece);
        if (refuse_after && body.size() >= *refuse_after)
            return fail("enough");
        return {};
    }

    std::vector<std::string> events;
    std::string body;
    bool refuse_head { false };
    // Total number of body bytes from which pieces are refused. While unset, no piece is refused.
    std::optional<std::size_t> refuse_after;
};

TEST_F(HttpClientTest, StreamsTheHeadThenTheBodyIntoASink)
{
    std::string body(300'000, 'q');
    // One odd byte gives the body a position to check. In a run of equal letters, pieces delivered
    // in the wrong order would go unnoticed.
    body[123'456] = '!';
    m_server.serve("/stream", 200, body);
    m_server.start();

    RecordingSink sink;
    QUV_ASSERT_OK_AND_ASSIGN(Response response, client().send({ .url = url("/stream") }, sink));

    EXPECT_EQ(sink.events, std::vector<std::string> { "head 200" });
    EXPECT_EQ(sink.body, body);
    // With a sink the bytes go there only, and the response keeps just the status and headers.
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(response.content_length, 300'000u);
}

TEST_F(HttpClientTest, ASinkCapIsCutLikeABufferedBody)
{
    m_server.serve("/stream", 200, std::string(50'000, 'q'));
    m_server.start();
    RecordingSink sink;
    // The cap applies to what the sink receives as well, and hitting it is a successful, truncated
    // answer, unlike a refusal by the sink.
    QUV_ASSERT_OK_AND_ASSIGN(Response response, client(20'001).send({ .url = url("/stream") }, sink));
    EXPECT_TRUE(response.truncated);
    EXPECT_EQ(sink.body.size(), 20'001u);
}

TEST_F(HttpClientTest, ASinkThatRefusesStopsTheTransferWithItsOwnText)
{
    m_server.serve("/stream", 200, std::string(500'000, 'q'));
    m_server.start();

    RecordingSink head_refuser;
    head_refuser.refuse_head = true;
    auto refused = client().send({ .url = url("/stream") }, head_refuser);
    ASSERT_FALSE(refused.has_value());
    // A refusal has its own kind, apart from Offline, and its message is the sink's text without
    // any prefix.
    EXPECT_EQ(refused.error().kind, FailureKind::Stopped);
    EXPECT_EQ(refused.error().message, "head refused");
    EXPECT_TRUE(head_refuser.body.empty());

    RecordingSink piece_refuser;
    // With a limit of one byte, the first piece that holds data is already refused.
    piece_refuser.refuse_after = 1;
    auto stopped = client().send({ .url = url("/stream") }, piece_refuser);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_EQ(stopped.error().kind, FailureKind::Stopped);
    EXPECT_EQ(stopped.error().message, "enough");
    // Some data has arrived by then, but less than the whole body, which shows that the transfer
    // really stopped.
    EXPECT_LT(piece_refuser.body.size(), 500'000u);
}

TEST(HttpInterimAnswers, AreDroppedFromTheHead)
{
    // Two interim answers, 103 and 100, precede the final one in the same stream. Only the 103
    // carries a Link header, so finding one in the response would mean that the heads were merged.
    auto server = fakes::ScriptedServer::replying("HTTP/1.1 103 Early Hints\r\n"
                                                  "Link: </style.css>; rel=preload\r\n"
                                                  "\r\n"
                                                  "HTTP/1.1 100 Continue\r\n"
                                                  "\r\n"
                                                  "HTTP/1.1 200 OK\r\n"
                                                  "Content-Length: 2\r\n"
                                                  "X-Final: yes\r\n"
                                                  "\r\n"
                                                  "ok");
    QUV_ASSERT_OK_AND_ASSIGN(
        Client client, Client::create({ .user_agent = "quv-test/1.0", .total_timeout = 10s }));

    RecordingSink sink;
    QUV_ASSERT_OK_AND_ASSIGN(Response response, client.send({ .url = server.url("http", "/hints") }, sink));

    EXPECT_EQ(response.status, 200);
    // The sink hears of a single head, the final one, although three went over the wire.
    EXPECT_EQ(sink.events, std::vector<std::string> { "head 200" });
    EXPECT_EQ(response.header("link"), std::nullopt);
    EXPECT_EQ(response.header("x-final"), "yes");
    EXPECT_EQ(response.content_length, 2u);
    EXPECT_EQ(sink.body, "ok");
}

TEST(HttpInterimAnswers, AChunkedAnswerHasNoAnnouncedLengthAndItsTrailersStayOut)
{
    // Chunked coding overrides the Content-Length of 99, so the client must neither wait for 99
    // bytes nor report them. The body is one chunk of 2 bytes, the zero-size chunk ends it, and
    // X-Sum follows as a trailer.
    auto server = fakes::ScriptedServer::replying("HTTP/1.1 200 OK\r\n"
                                                  "Transfer-Encoding: chunked\r\n"
                                                  "Content-Length: 99\r\n"
                                                  "Trailer: X-Sum\r\n"
                                                  "\r\n"
                                                  "2\r\nok\r\n0\r\nX-Sum: 1\r\n\r\n");
    QUV_ASSERT_OK_AND_ASSIGN(
        Client client, Client::create({ .user_agent = "quv-test/1.0", .total_timeout = 10s }));
    QUV_ASSERT_OK_AND_ASSIGN(Response response, client.send({ .url = server.url("http") }));
    EXPECT_EQ(response.body, "ok");
    EXPECT_EQ(response.content_length, std::nullopt);
    EXPECT_EQ(response.header("x-sum"), std::nullopt);
}

TEST(HttpRequestHeaders, AreSentInOrderAndAnEmptyValueStaysAHeader)
{
    auto server = fakes::ScriptedServer::replying("HTTP/1.1 204 No Content\r\n\r\n");
    QUV_ASSERT_OK_AND_ASSIGN(
        Client client, Client::create({ .user_agent = "quv-test/1.0", .total_timeout = 10s }));

    QUV_ASSERT_OK_AND_ASSIGN(Response response,
        client.send({ .url = server.url("http"),
            .headers = { { "B-First", "1" }, { "X-Empty", "" }, { "A-Last", "2" } } }));

    EXPECT_EQ(response.status, 204);
    ASSERT_EQ(server.heads().size(), 1u);
    // This is the request head as text, which allows the order and the exact spelling of its lines
    // to be compared.
    std::string head = server.heads()[0];
    auto first = head.find("B-First: 1\r\n");
    // An empty value is sent as the name and colon with nothing after them, not even a blank, and
    // the header is not dropped.
    auto empty = head.find("X-Empty:\r\n");
    auto last = head.find("A-Last: 2\r\n");
    // These checks have to come before the comparisons: npos is the largest possible position, so
    // a missing last header would otherwise pass as being in order.
    ASSERT_NE(first, std::string::npos) << head;
    ASSERT_NE(empty, std::string::npos) << head;
    ASSERT_NE(last, std::string::npos) << head;
    EXPECT_LT(first, empty);
    EXPECT_LT(empty, last);
    EXPECT_NE(head.find("User-Agent: quv-test/1.0\r\n"), std::string::npos) << head;
}

TEST(HttpOffline, ARefusedPortIsOfflineNotATimeOut)
{
    QUV_ASSERT_OK_AND_ASSIGN(
        Client client, Client::create({ .user_agent = "quv-test/1.0", .total_timeout = 10s }));
    // Nothing accepts connections on this port, so the request fails before any TLS exchange or
    // answer.
    std::string url = "https://127.0.0.1:" + std::to_string(fakes::refused_port()) + "/";

    auto answer = client.send({ .url = url });

    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, FailureKind::Offline);
    EXPECT_TRUE(answer.error().message.starts_with("error sending request for url (" + url + "): "))
        << answer.error().message;
}

TEST(HttpOffline, AMalformedUrlOrAnotherSchemeIsOffline)
{
    QUV_ASSERT_OK_AND_ASSIGN(Client client, Client::create({ .user_agent = "quv-test/1.0" }));
    // One text that is no URL and two with schemes the client does not serve. Creating the client
    // succeeds, and each bad URL is reported by send, with the same kind as an unreachable server.
    for (const char* url : { "not a url", "file:///etc/passwd", "ftp://127.0.0.1/" }) {
        auto answer = client.send({ .url = url });
        ASSERT_FALSE(answer.has_value()) << url;
        EXPECT_EQ(answer.error().kind, FailureKind::Offline) << url;
    }
}

} // namespace
} // namespace quv::util::http
