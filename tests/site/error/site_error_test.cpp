/*
 * Checks how SiteError turns an HTTP answer of the site into a typed error and how that error
 * prints as JSON. A table of rows feeds a status, a body and headers through from_response with
 * one shared code-to-field table, then compares the dumped JSON character by character. Separate
 * tests cover a call without a table, a table that repeats a code, and errors that are built
 * directly instead of from an answer. No network is involved, since the responses are plain values
 * filled in by hand.
 */
#include "site/error/site_error.h"

#include <array>

#include <gtest/gtest.h>

namespace quv::site::error {
namespace {

using transport::Header;
using transport::Response;

// One answer and the exact JSON it must become. `name` ends up in the test's name, so it has to be
// unique and made of letters, digits and underscores. `expected_json` is compared as text and
// needs the compact form with sorted keys: the conflict row sends `slug` before `findings` and
// gets them back the other way round.
struct FromResponseCase {
    const char* name;
    std::uint16_t status;
    std::string body;
    transport::Headers headers;
    const char* expected_json;
};

// Pairs a code from the site with the field it is about: `icerik` gives `text` and `var` gives
// `repo`. A code outside the table, such as `gecersiz`, leaves `field` out of the error.
constexpr std::array<CodeField, 2> text_table = { { { "icerik", "text" }, { "var", "repo" } } };

class FromResponse : public testing::TestWithParam<FromResponseCase> { };

TEST_P(FromResponse, maps_the_answer)
{
    const auto& row = GetParam();
    Response response { .status = row.status, .headers = row.headers, .body = row.body };
    auto error = SiteError::from_response(response, text_table);
    EXPECT_EQ(error.to_json().dump(), row.expected_json);
}

// The status picks the kind and the body's `error` can refine it: 401 with `hatali` is
// wrongCredentials, with `oturum` unauthenticated. An empty or HTML body on a 400 or 422 falls
// back to `gecersiz`. For 429 an unusable retry-after gives 60: a date, `-5`, a lone `+`, or
// 18446744073709551616, which is 2^64 and one past the 64-bit range. A 502 without the header
// leaves `retryAfter` out instead. `status` stands in for a missing `error`, but not for one of
// the wrong type.
INSTANTIATE_TEST_SUITE_P(Statuses, FromResponse,
    testing::Values(FromResponseCase { "validation_with_field", 400, R"({"error":"icerik"})", {},
                        R"({"code":"icerik","field":"text","kind":"validation"})" },
        FromResponseCase {
            "validation_empty_body", 422, "", {}, R"({"code":"gecersiz","kind":"validation"})" },
        FromResponseCase { "validation_html_body", 400, "<html>bad</html>", {},
            R"({"code":"gecersiz","kind":"validation"})" },
        FromResponseCase {
            "wrong_credentials", 401, R"({"error":"hatali"})", {}, R"({"kind":"wrongCredentials"})" },
        FromResponseCase {
            "unauthenticated_other_code", 401, R"({"error":"oturum"})", {}, R"({"kind":"unauthenticated"})" },
        FromResponseCase { "unauthenticated_no_body", 401, "", {}, R"({"kind":"unauthenticated"})" },
        FromResponseCase {
            "payment_default_code", 402, "{}", {}, R"({"code":"kredi","kind":"paymentRequired"})" },
        FromResponseCase {
            "email_unverified", 403, R"({"error":"email-dogrula"})", {}, R"({"kind":"emailUnverified"})" },
        FromResponseCase { "forbidden_no_body", 403, "", {}, R"({"code":"","kind":"forbidden"})" },
        FromResponseCase { "forbidden_detail", 403, R"({"error":"ban","wait":30,"other":1})", {},
            R"({"code":"ban","detail":{"wait":30},"kind":"forbidden"})" },
        FromResponseCase {
            "not_found", 404, R"({"error":"yok"})", {}, R"({"code":"yok","kind":"notFound"})" },
        FromResponseCase { "conflict_detail_only_known", 409,
            R"({"error":"var","slug":"my-skill","extra":true,"findings":[1]})", {},
            R"({"code":"var","detail":{"findings":[1],"slug":"my-skill"},"field":"repo","kind":"conflict"})" },
        FromResponseCase { "too_large", 413, "{}", {}, R"({"kind":"tooLarge"})" },
        FromResponseCase { "rate_limited_default", 429, "", {}, R"({"kind":"rateLimited","retryAfter":60})" },
        FromResponseCase { "rate_limited_header", 429, "", { Header { "retry-after", " 15 " } },
            R"({"kind":"rateLimited","retryAfter":15})" },
        FromResponseCase { "rate_limited_http_date", 429, "",
            { Header { "retry-after", "Wed, 21 Oct 2026 07:28:00 GMT" } },
            R"({"kind":"rateLimited","retryAfter":60})" },
        FromResponseCase { "rate_limited_minus", 429, "", { Header { "retry-after", "-5" } },
            R"({"kind":"rateLimited","retryAfter":60})" },
        FromResponseCase { "rate_limited_lone_sign", 429, "", { Header { "retry-after", "+" } },
            R"({"kind":"rateLimited","retryAfter":60})" },
        FromResponseCase { "rate_limited_overflow", 429, "",
            { Header { "retry-after", "18446744073709551616" } },
            R"({"kind":"rateLimited","retryAfter":60})" },
        FromResponseCase { "rate_limited_first_header_only", 429, "",
            { Header { "retry-after", "x" }, Header { "retry-after", "5" } },
            R"({"kind":"rateLimited","retryAfter":60})" },
        FromResponseCase { "unavailable_plus_sign", 503, "", { Header { "retry-after", "+30" } },
            R"({"code":"gecici","kind":"unavailable","retryAfter":30})" },
        FromResponseCase {
            "unavailable_no_header", 502, "", {}, R"({"code":"gecici","kind":"unavailable"})" },
        FromResponseCase { "server_status_member", 500, R"({"status":"gecici"})", {},
            R"({"code":"gecici","kind":"server","status":500})" },
        FromResponseCase {
            "server_numeric_error", 500, R"({"error":5})", {}, R"({"kind":"server","status":500})" },
        FromResponseCase { "numeric_error_does_not_fall_back", 500, R"({"error":5,"status":"gecici"})", {},
            R"({"kind":"server","status":500})" },
        FromResponseCase { "redirect", 302, R"({"error":"tasindi"})", {},
            R"({"code":"tasindi","kind":"server","status":302})" },
        FromResponseCase { "other_4xx", 418, "", {}, R"({"kind":"server","status":418})" }),
    [](const auto& info) { return std::string(info.param.name); });

// Without the table argument the same `icerik` body yields no `field`, though the code itself is
// kept.
TEST(SiteError, validation_without_table_has_no_field)
{
    Response response { .status = 400, .body = R"({"error":"icerik"})" };
    EXPECT_EQ(
        SiteError::from_response(response).to_json().dump(), R"({"code":"icerik","kind":"validation"})");
}

TEST(SiteError, only_the_first_matching_pair_names_the_field)
{
    // Both pairs match `icerik`; the first one wins, so the result is `name` and the order of a
    // table matters.
    constexpr std::array<CodeField, 2> table = { { { "icerik", "name" }, { "icerik", "motto" } } };
    Response response { .status = 422, .body = R"({"error":"icerik"})" };
    EXPECT_EQ(SiteError::from_response(response, table).field, "name");
}

TEST(SiteError, constructors_write_their_members)
{
    EXPECT_EQ(SiteError::invalid("required", "email").to_json().dump(),
        R"({"code":"required","field":"email","kind":"validation"})");
    EXPECT_EQ(SiteError::bad_response(200).to_json().dump(),
        R"({"code":"bad-response","kind":"server","status":200})");
    EXPECT_EQ(SiteError::internal("session-format", "unexpected session cookie").to_json().dump(),
        R"({"code":"session-format","kind":"internal","message":"unexpected session cookie"})");
    // An empty code is still written as an empty string, not dropped.
    EXPECT_EQ(SiteError::not_found("").to_json().dump(), R"({"code":"","kind":"notFound"})");
    // These kinds carry no further members, so the object holds just `kind`.
    for (auto kind : { Kind::Unauthenticated, Kind::EmailUnverified, Kind::WrongCredentials, Kind::TooLarge,
             Kind::Offline, Kind::Timeout }) {
        EXPECT_EQ(
            SiteError::of(kind).to_json().dump(), "{\"kind\":\"" + std::string(kind_name(kind)) + "\"}");
    }
}

} // namespace
} // namespace quv::site::error
