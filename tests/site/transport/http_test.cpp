/*
 * Exercises the HTTPS client against local fake servers: what it sends, which response headers it
 * keeps, how it treats redirects and large bodies, and how it reports failures. Tests register
 * their routes, start the server, then send through a client created with the server's CA file. An
 * HTTP status of any value seen here is a successful result; the error side is for requests that
 * got no response, and it separates time-outs from the rest.
 */
#include "fakes/http/https_server.h"
#include "fakes/http/scripted_server.h"
#include "site/transport/http/http.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace quv::site::transport {
namespace {

class HttpTest : public ::testing::Test {
protected:
    Http make() { return Http::create(m_server.ca_file()).value(); }

    // The folder is declared before the server because members are initialised in this order and
    // the server needs the path. Destruction runs in reverse, so the folder also outlives the
    // server.
    quv::testing::TempFolder m_folder;
    fakes::HttpsServer m_server { m_folder.path() };
};

TEST_F(HttpTest, sends_headers_in_order_with_the_user_agent)
{
    std::string body_received;
    // The handler keeps a reference to body_received, so that variable must stay alive for as long
    // as a request can arrive.
    m_server.routes().Post("/api/x", [&](const httplib::Request& request, httplib::Response& response) {
        body_received = request.body;
        response.status = 201;
        response.set_content(R"({"ok":true})", "application/json");
    });
    m_server.start();
    auto http = make();
    // X-Two is given twice on purpose: repeated headers must arrive as two entries, neither merged
    // nor overwritten.
    Request request { .method = Method::Post,
        .url = m_server.base_url() + "/api/x",
        .headers = { { "Accept", "application/json" }, { "Content-Type", "application/json" },
            { "X-Two", "1" }, { "X-Two", "2" } },
        .body = R"({"a":1})" };
    auto response = http.send(request);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 201);
    EXPECT_EQ(response->body, R"({"ok":true})");
    auto received = m_server.requests().at(0);
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(body_received, R"({"a":1})");
    EXPECT_EQ(received.header("User-Agent"), "quvskills-desktop/0.8.3");
    EXPECT_EQ(received.headers.count("X-Two"), 2u);
}

TEST_F(HttpTest, keeps_plain_headers_lower_cased_and_drops_others)
{
    // The value of X-Odd contains bytes outside ASCII, so the whole header is dropped while the
    // response still succeeds. A tab is acceptable in a value. The two cookies must stay separate
    // and in order.
    m_server.serve("/h", 200, "{}", "application/json",
        { { "Set-Cookie", "a=1" }, { "Set-Cookie", "b=2" }, { "X-Odd", "caf\xC3\xA9" },
            { "X-Tab", "a\tb" } });
    m_server.start();
    auto response = make().send({ .url = m_server.base_url() + "/h" });
    ASSERT_TRUE(response.has_value());
    std::vector<Header> cookies;
    bool odd = false;
    bool tab = false;
    for (const auto& header : response->headers) {
        if (header.name == "set-cookie")
            cookies.push_back(header);
        odd = odd || header.name == "x-odd";
        tab = tab || header.name == "x-tab";
    }
    EXPECT_EQ(cookies, (std::vector<Header> { { "set-cookie", "a=1" }, { "set-cookie", "b=2" } }));
    EXPECT_FALSE(odd);
    EXPECT_TRUE(tab);
}

TEST_F(HttpTest, does_not_follow_redirects)
{
    // The target exists and answers 200, so following the redirect would show both in the status
    // and in the hit count.
    m_server.redirect("/old", 302, m_server.base_url() + "/new");
    m_server.serve("/new", 200, "moved here");
    m_server.start();
    auto response = make().send({ .url = m_server.base_url() + "/old" });
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 302);
    EXPECT_EQ(m_server.hits("/new"), 0u);
}

TEST_F(HttpTest, cuts_the_body_at_four_mebibytes)
{
    // A body over the limit is shortened to exactly max_body_bytes and is not an error. From the
    // size alone a caller can't tell it from a body that just fits, as the second route shows.
    m_server.serve("/big", 200, std::string(max_body_bytes + 1000, 'x'));
    m_server.serve("/exact", 200, std::string(max_body_bytes, 'y'));
    m_server.start();
    auto http = make();
    auto big = http.send({ .url = m_server.base_url() + "/big" });
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->body.size(), max_body_bytes);
    auto exact = http.send({ .url = m_server.base_url() + "/exact" });
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->body.size(), max_body_bytes);
}

TEST_F(HttpTest, failures_tell_a_time_out_from_the_rest)
{
    // The server is never started here; the client needs just its CA file. One request fails on
    // connecting and the other on its URL, and neither may be taken for a time-out.
    auto http = make();
    auto refused = http.send({ .url = "https://127.0.0.1:" + std::to_string(fakes::refused_port()) + "/" });
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().timed_out, TimedOut::No);
    auto unparsable = http.send({ .url = "not a url" });
    ASSERT_FALSE(unparsable.has_value());
    EXPECT_EQ(unparsable.error().timed_out, TimedOut::No);
}

TEST(HttpCreate, fails_with_the_client_text_for_an_unreadable_ca_file)
{
    auto http = Http::create("/nonexistent/ca.pem");
    ASSERT_FALSE(http.has_value());
    EXPECT_FALSE(http.error().empty());
}

// A TLS handshake that never completes runs into the 6-second connect limit.
TEST_F(HttpTest, a_silent_peer_times_out)
{
    auto silent = fakes::ScriptedServer::silent();
    // The https scheme matters: it makes the client begin the handshake that gets no answer. The
    // test has to wait for the limit to run out.
    auto response = make().send({ .url = silent.url("https", "/api/me") });
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error().timed_out, TimedOut::Yes);
}

} // namespace
} // namespace quv::site::transport
