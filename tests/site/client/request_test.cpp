/*
 * Checks the client's single request path from both ends: the URL, headers and body that reach the
 * transport, and the result or error made from what comes back. Each test queues its answers on
 * m_transport, calls the client, then inspects the recorded request or the count of those sent.
 * Bodies that are too large or cannot be encoded are refused before anything is sent. The session
 * takes part on both sides, since its token goes out as a cookie and an answer can replace or end
 * it. post_json, get_json and post_bytes are held to the same header and error rules.
 */
#include "client_fixture.h"

#include "site/models/created.h"

#include <thread>

namespace quv::site::client {
namespace {

using error::Kind;
using transport::Header;
using transport::Headers;
using transport::Method;

// Keeps the order and any repeats, so a comparison also fails when headers are sent in another
// order.
std::vector<std::string> names(const Headers& headers)
{
    std::vector<std::string> out;
    for (const auto& header : headers)
        out.push_back(header.name);
    return out;
}

using Names = std::vector<std::string>;

class Requests : public ClientTest { };

TEST_F(Requests, get_without_session_sends_accept_only)
{
    m_transport.reply(200, "{}");
    // A cap of 0 does not stop a request that has no body. The path is given without a leading
    // slash, and its query reaches the URL unchanged.
    ASSERT_TRUE(client().request(Method::Get, "api/catalog?q=x", std::nullopt, 0).has_value());
    auto sent = m_transport.last();
    EXPECT_EQ(sent.url, "https://quvskills.example/api/catalog?q=x");
    // The whole list is compared, so an Origin or an empty Cookie on a signed-out GET would fail
    // here.
    EXPECT_EQ(sent.headers, (Headers { { "Accept", "application/json" } }));
    EXPECT_FALSE(sent.body.has_value());
}

TEST_F(Requests, post_with_body_and_session_sends_headers_in_order)
{
    client().store_token(m_token, 3600);
    m_transport.reply(200, "{}");
    // nlohmann::json keeps object keys sorted, so b before a here is sent as a before b, without
    // spaces between the tokens.
    nlohmann::json body = { { "b", 1 }, { "a", "x y" } };
    ASSERT_TRUE(client().request(Method::Post, "api/comments", body, default_body_cap).has_value());
    auto sent = m_transport.last();
    EXPECT_EQ(sent.headers,
        (Headers { { "Accept", "application/json" }, { "Content-Type", "application/json" },
            { "Origin", "https://quvskills.example" }, { "Cookie", "quv_session=" + m_token } }));
    EXPECT_EQ(sent.body, R"({"a":"x y","b":1})");
}

TEST_F(Requests, post_without_body_and_delete_send_accept_origin_cookie)
{
    client().store_token(m_token, 3600);
    m_transport.reply(200, "{}");
    m_transport.reply(200, "{}");
    // Content-Type goes with a body and Origin with the method: a POST without a body drops the
    // first and keeps the second, and so does a DELETE.
    ASSERT_TRUE(client().request(Method::Post, "api/auth/logout", std::nullopt, 0).has_value());
    EXPECT_EQ(names(m_transport.last().headers), (Names { "Accept", "Origin", "Cookie" }));
    ASSERT_TRUE(client().request(Method::Delete, "api/shelf/x", std::nullopt, 0).has_value());
    EXPECT_EQ(m_transport.last().method, Method::Delete);
    EXPECT_EQ(names(m_transport.last().headers), (Names { "Accept", "Origin", "Cookie" }));
}

TEST_F(Requests, base_url_loses_trailing_slashes)
{
    SiteClient slashed(std::make_unique<fakes::FakeTransport>(m_transport), "https://quvskills.example///",
        m_folder.path(), m_keys);
    // All three slashes go, not just one. Paths are passed without a leading slash, so one left
    // over would double up in the URL.
    EXPECT_EQ(slashed.base_url(), "https://quvskills.example");
}

TEST_F(Requests, body_cap_is_inclusive)
{
    // {"t":"…"} is 8 bytes around the text.
    nlohmann::json exact = { { "t", std::string(default_body_cap - 8, 'x') } };
    // One byte over: the cap minus 7 characters plus the 8 around them. The exact body above comes
    // to the cap itself and is sent.
    nlohmann::json over = { { "t", std::string(default_body_cap - 7, 'x') } };
    m_transport.reply(200, "{}");
    ASSERT_TRUE(client().request(Method::Post, "api/comments", exact, default_body_cap).has_value());
    EXPECT_EQ(m_transport.last().body->size(), default_body_cap);
    auto refused = client().request(Method::Post, "api/comments", over, default_body_cap);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, Kind::TooLarge);
    // Still the one request from before, so the larger body was refused without reaching the
    // transport.
    EXPECT_EQ(m_transport.sent(), 1u);
}

TEST_F(Requests, a_body_that_does_not_encode_is_internal)
{
    // The bytes 0xFF and 0xFE never occur in UTF-8, and nlohmann::json throws when asked to dump
    // such a string. The client has to turn that into an error value, as its callers check a
    // result and do not expect an exception.
    nlohmann::json bad = { { "t", std::string("\xFF\xFE") } };
    auto result = client().request(Method::Post, "api/comments", bad, default_body_cap);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::Internal);
    EXPECT_EQ(result.error().code, "encode");
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_EQ(m_transport.sent(), 0u);
}

TEST_F(Requests, transport_failures_become_timeout_or_offline)
{
    // Failures are queued like answers and used up in order, so the first request times out and
    // the second finds the site offline.
    m_transport.time_out();
    m_transport.go_offline();
    EXPECT_EQ(client().request(Method::Get, "api/me", std::nullopt, 0).error().kind, Kind::Timeout);
    EXPECT_EQ(client().request(Method::Get, "api/me", std::nullopt, 0).error().kind, Kind::Offline);
}

TEST_F(Requests, a_redirect_is_a_server_error)
{
    // The redirect is not followed: the caller gets status 302 with the code from the body, and
    // the location plays no part in the error.
    m_transport.reply(302, R"({"error":"tasindi"})", { { "location", "https://elsewhere.example/" } });
    auto result = client().request(Method::Get, "api/me", std::nullopt, 0);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), SiteError::server(302, "tasindi"));
}

TEST_F(Requests, field_table_names_the_argument)
{
    // Maps an error code of the site to the argument it complains about, so "icerik" in the answer
    // comes back as a validation error on "text".
    constexpr std::array<error::CodeField, 1> table = { { { "icerik", "text" } } };
    m_transport.reply(400, R"({"error":"icerik"})");
    auto result
        = client().request(Method::Post, "api/comments", nlohmann::json::object(), default_body_cap, table);
    EXPECT_EQ(result.error(), SiteError::validation("icerik", "text"));
}

TEST_F(Requests, unauthenticated_drops_the_session_that_was_sent)
{
    client().store_token(m_token, 3600);
    m_transport.reply(401, "");
    EXPECT_EQ(
        client().request(Method::Get, "api/shelf", std::nullopt, 0).error().kind, Kind::Unauthenticated);
    EXPECT_EQ(client().token(), std::nullopt);
    // One change for storing the token and one for dropping it.
    EXPECT_EQ(client().change_count(), 2u);
}

TEST_F(Requests, unauthenticated_without_session_touches_nothing)
{
    m_transport.reply(401, "");
    EXPECT_EQ(
        client().request(Method::Get, "api/shelf", std::nullopt, 0).error().kind, Kind::Unauthenticated);
    // A 401 with nothing to drop must not count as a change.
    EXPECT_EQ(client().change_count(), 0u);
}

TEST_F(Requests, a_refusal_that_sets_a_new_token_keeps_it)
{
    client().store_token(m_token, 3600);
    // The cookie counts even on a refusal. The 401 was about m_token, and by the end the session
    // holds m_other, so dropping it would lose the token just received. The caller still sees the
    // request as unauthenticated.
    m_transport.reply(401, "", { { "set-cookie", "quv_session=" + m_other + "; Max-Age=60" } });
    EXPECT_EQ(
        client().request(Method::Get, "api/shelf", std::nullopt, 0).error().kind, Kind::Unauthenticated);
    EXPECT_EQ(client().token(), m_other);
}

TEST_F(Requests, post_bytes_sends_the_picture_as_given)
{
    client().store_token(m_token, 3600);
    m_transport.reply(422, R"({"error":"gorsel"})");
    std::string picture(20'000'000, 'p');
    auto result = client().post_bytes("api/profil/avatar", "image/png", picture);
    // No field table is passed here, yet the error names "image". A 422 gives a validation error
    // just as the 400 above does.
    EXPECT_EQ(result.error(), SiteError::validation("gorsel", "image"));
    auto sent = m_transport.last();
    EXPECT_EQ(sent.headers,
        (Headers { { "Accept", "application/json" }, { "Content-Type", "image/png" },
            { "Origin", "https://quvskills.example" }, { "Cookie", "quv_session=" + m_token } }));
    // The full 20,000,000 bytes arrive, neither cut nor wrapped in JSON.
    EXPECT_EQ(sent.body->size(), picture.size());
}

TEST_F(Requests, decoding_failures_are_bad_response)
{
    struct Row {
        const char* body;
    };
    // Empty, not JSON, valid JSON with text after it, and an id of the wrong type. The status is
    // 200 each time, so the error can only come from decoding.
    for (auto row : { Row { "" }, Row { "not json" }, Row { R"({"id":"a"} x)" }, Row { R"({"id":5})" } }) {
        m_transport.reply(200, row.body);
        auto created = client().post_json<models::Created>("api/konular", nlohmann::json::object());
        ASSERT_FALSE(created.has_value()) << row.body;
        EXPECT_EQ(created.error(), SiteError::bad_response(200)) << row.body;
    }
    // White space around the object is allowed, unlike the stray x above, and 201 is a success
    // just like 200.
    m_transport.reply(201, R"( {"id":"t1"} )");
    auto created = client().post_json<models::Created>("api/konular", nlohmann::json::object());
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->id, "t1");
}

TEST_F(Requests, get_json_reads_raw_values)
{
    m_transport.reply(200, R"({"b":[1,2],"a":null})");
    auto value = client().get_json<nlohmann::json>("api/kazanc");
    ASSERT_TRUE(value.has_value());
    // The null member survives instead of being dropped. The keys come out sorted, so the text
    // differs from the answer's while the value is the same.
    EXPECT_EQ(value->dump(), R"({"a":null,"b":[1,2]})");
    EXPECT_EQ(names(m_transport.last().headers), (Names { "Accept" }));
}

TEST_F(Requests, concurrent_requests_share_one_session)
{
    constexpr int threads = 4;
    constexpr int each = 25;
    // This also creates the client. client() builds it on first use without a lock, so it has to
    // exist before the workers start.
    client().store_token(m_token, 3600);
    // All 100 answers are queued up front, one for each request. Every one sets the token already
    // held, so the session is stored again and again while threads read it.
    for (int i = 0; i < threads * each; ++i)
        m_transport.reply(200, "{}", { { "set-cookie", "quv_session=" + m_token + "; Max-Age=60" } });
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this] {
            for (int i = 0; i < each; ++i)
                EXPECT_TRUE(client().request(Method::Get, "api/me", std::nullopt, 0).has_value());
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(m_transport.sent(), static_cast<std::size_t>(threads * each));
    EXPECT_EQ(client().token(), m_token);
    // Only the first store counts: setting the same token 100 more times is no change.
    EXPECT_EQ(client().change_count(), 1u);
    // Cookie is the last header sent. Checking it on every recorded request shows that no thread
    // caught the session missing or half replaced.
    for (const auto& request : m_transport.requests())
        EXPECT_EQ(request.headers.back(), (Header { "Cookie", "quv_session=" + m_token }));
}

} // namespace
} // namespace quv::site::client
