/*
 * Runs the navigation rules of the embedded site flows over tables of URLs and compares whole
 * answers. decide is given the hosts, the flow kind, a provider and a URL, and its Decision must
 * match in both verdict and code. The helpers provider_page, query_param and host_allowed are also
 * called directly, so a broken rule shows up at its own level as well as in a flow. start_url is
 * tested from the other end, on the URL a flow opens with. Only constants are shared, so the tests
 * can run in any order.
 */
#include "site/flow/rules.h"

#include <gtest/gtest.h>

namespace quv::site::flow {
namespace {

using Verdict = Decision::Verdict;

// The first host must stay the one used in site below, because the rows built on site are judged
// as the site's own pages.
const FlowHosts hosts { "quvskills.example", "github.com" };
const Decision allow { Verdict::allow, {} };
const Decision blocked { Verdict::blocked, {} };
const Decision completed { Verdict::completed, {} };

// The code takes part in the comparison, so a row fails when the verdict is right but the reason
// differs.
Decision failed(std::string code)
{
    return { Verdict::failed, std::move(code) };
}

struct Case {
    FlowKind kind;
    std::string url;
    Decision expected;
};

class Navigation : public ::testing::TestWithParam<Case> { };

TEST_P(Navigation, decides)
{
    const auto& row = GetParam();
    // Only sign-in rows carry a provider. With "github" fixed here, a sign-in visit to
    // /auth/google has to come out blocked although the path has the same shape as /auth/github.
    auto provider = row.kind == FlowKind::sign_in ? "github" : "";
    EXPECT_EQ(decide(hosts, row.kind, provider, row.url), row.expected) << row.url;
}

// Ends without a slash, so each row appends a path that starts with one.
const std::string site = "https://quvskills.example";

// Near misses sit beside the URLs they resemble. evilwhop.com has no dot before whop.com, and
// whop.com.evil.example only starts with it, so both are blocked. Query values are compared with
// case: odeme=tamam completes a checkout, odeme=TAMAM does not. A sign-in that lands on /giris
// fails with the decoded auth_error, so iptal+edildi becomes "iptal edildi", or with "giris" when
// there is none. The same /panel path completes, fails or is blocked depending on flow and query.
INSTANTIATE_TEST_SUITE_P(Flow, Navigation,
    ::testing::Values(Case { FlowKind::checkout, "about:blank", allow },
        Case { FlowKind::checkout, "http://whop.com/pay", blocked },
        Case { FlowKind::checkout, "https://user@whop.com/pay", blocked },
        Case { FlowKind::checkout, "https://a:b@whop.com/pay", blocked },
        Case { FlowKind::checkout, "javascript:alert(1)", blocked },
        Case { FlowKind::checkout, "https://checkout.stripe.com/x", allow },
        Case { FlowKind::checkout, "https://js.stripe.network/x", allow },
        Case { FlowKind::checkout, "https://www.paypal.com/x", allow },
        Case { FlowKind::checkout, "https://evilwhop.com/", blocked },
        Case { FlowKind::checkout, "https://whop.com.evil.example/", blocked },
        Case { FlowKind::checkout, site + "/panel.html?kredi=tamam&x=1", completed },
        Case { FlowKind::checkout, site + "/panel?odeme=tamam", completed },
        Case { FlowKind::checkout, site + "/panel?odeme=TAMAM", blocked },
        Case { FlowKind::checkout, site + "/panel.html?kredi=hayir", blocked },
        Case { FlowKind::checkout, site + "/index.html", blocked },
        Case { FlowKind::sign_in, site + "/auth/github?next=x", allow },
        Case { FlowKind::sign_in, site + "/auth/github/callback?code=1", allow },
        Case { FlowKind::sign_in, site + "/auth/google", blocked },
        Case { FlowKind::sign_in, site + "/panel.html?desktop=giris", completed },
        Case { FlowKind::sign_in, site + "/panel.html", blocked },
        Case { FlowKind::sign_in, site + "/giris.html", failed("giris") },
        Case { FlowKind::sign_in, site + "/giris?auth_error=iptal+edildi", failed("iptal edildi") },
        Case { FlowKind::sign_in, "https://github.com/login/oauth/authorize?x", allow },
        Case { FlowKind::sign_in, "https://github.com/session", allow },
        Case { FlowKind::sign_in, "https://github.com/settings", blocked },
        Case { FlowKind::sign_in, "https://gist.github.com/login", blocked },
        Case { FlowKind::connect_whop, site + "/auth/whop", allow },
        Case { FlowKind::connect_whop, site + "/auth/whop/callback", allow },
        Case { FlowKind::connect_whop, site + "/panel", failed("giris") },
        Case { FlowKind::connect_whop, site + "/panel?whop=baglandi", completed },
        Case { FlowKind::connect_whop, site + "/panel?whop=red", failed("red") },
        Case { FlowKind::connect_whop, site + "/other", blocked },
        Case { FlowKind::connect_whop, "https://api.whop.com/oauth", allow },
        Case { FlowKind::page, site + "/", allow }, Case { FlowKind::page, site + "/skills/x?y=1", allow },
        Case { FlowKind::page, site + "/auth/github", blocked },
        Case { FlowKind::page, "https://example.org/", blocked }));

TEST(ProviderPage, google_hosts)
{
    // Country hosts pass with a two-letter ending, alone or after co or com, and need a path under
    // /accounts/. So accounts.google.com.tr passes, while c0m.tr, the three-letter deu and a
    // further label after tr do not. accounts.google.com itself takes any path here, but a
    // subdomain of it is refused.
    const std::tuple<std::string_view, std::string_view, bool> cases[] = {
        { "accounts.google.com", "/anything", true },
        { "www.google.com", "/web/x", true },
        { "www.google.com", "/search", false },
        { "accounts.youtube.com", "/accounts/SetSID", true },
        { "accounts.youtube.com", "/watch", false },
        { "accounts.google.de", "/accounts/x", true },
        { "accounts.google.co.uk", "/accounts/x", true },
        { "accounts.google.com.tr", "/accounts/x", true },
        { "accounts.google.com.tr", "/other", false },
        { "accounts.google.c0m.tr", "/accounts/x", false },
        { "accounts.google.com.tr.evil", "/accounts/x", false },
        { "accounts.google.deu", "/accounts/x", false },
        { "evil.accounts.google.com", "/", false },
    };
    for (const auto& [host, path, expected] : cases)
        EXPECT_EQ(provider_page(hosts, "google", host, path), expected) << host << path;
    // An unknown provider owns no pages, even on a host and path that the github sign-in would
    // accept.
    EXPECT_FALSE(provider_page(hosts, "gitlab", "github.com", "/login"));
}

TEST(QueryParam, first_decoded_pair)
{
    EXPECT_EQ(query_param("https://a.example/?a=1&a=2", "a"), "1");
    // Name and value are both decoded before use: k%65y matches "key", and in the value %20 and +
    // each turn into a space.
    EXPECT_EQ(query_param("https://a.example/?k%65y=v%20w+x", "key"), "v w x");
    // A name without an equals sign counts as present with an empty value, which callers can tell
    // apart from the nullopt of a missing name.
    EXPECT_EQ(query_param("https://a.example/?flag&b=1", "flag"), "");
    EXPECT_EQ(query_param("https://a.example/?b=1", "a"), std::nullopt);
    EXPECT_EQ(query_param("https://a.example/", "a"), std::nullopt);
}

TEST(HostAllowed, subdomains_only_after_a_dot)
{
    constexpr std::string_view entries[] = { "whop.com" };
    EXPECT_TRUE(host_allowed(entries, "whop.com"));
    EXPECT_TRUE(host_allowed(entries, "a.b.whop.com"));
    // The text ends in whop.com, but the character before it is a "t" and not a dot, so a plain
    // suffix test would wrongly accept it.
    EXPECT_FALSE(host_allowed(entries, "notwhop.com"));
    EXPECT_FALSE(host_allowed(entries, "whop.com.evil"));
}

struct PathCase {
    std::string path;
    // An empty optional means the path must be refused.
    std::optional<std::string> url;
};

TEST(StartUrl, page_paths)
{
    const std::string base = "https://quvskills.example";
    // Outer spaces and leading slashes go first, then base and one slash are put in front, so
    // "///" ends as the site root. 300 characters pass and 301 do not. The auth/ prefix is refused
    // with or without a leading slash, but compared with case, so Auth/x is an ordinary page.
    const PathCase cases[] = {
        { "  //skills/x?y=1 ", base + "/skills/x?y=1" },
        { "", base + "/" },
        { "///", base + "/" },
        { std::string(300, 'a'), base + "/" + std::string(300, 'a') },
        { std::string(301, 'a'), std::nullopt },
        { "a/../b", std::nullopt },
        { "a//b", std::nullopt },
        { "a b", std::nullopt },
        { "a+b", std::nullopt },
        { "a:b", std::nullopt },
        { "@evil.example", std::nullopt },
        { "\xC3\xA7", std::nullopt },
        { "auth/github", std::nullopt },
        { "/auth/x", std::nullopt },
        { "Auth/x", base + "/Auth/x" },
    };
    for (const auto& row : cases) {
        auto start = start_url({ FlowKind::page, {}, row.path }, base);
        if (row.url) {
            // Has to be an ASSERT, since the next line reads the value and there is none after a
            // refusal.
            ASSERT_TRUE(start) << row.path;
            EXPECT_EQ(start->url, *row.url);
        } else {
            ASSERT_FALSE(start) << row.path;
            EXPECT_EQ(start.error(), error::SiteError::invalid("gecersiz", "path"));
        }
    }
}

TEST(StartUrl, sign_in_providers)
{
    const std::string base = "https://quvskills.example";
    // Provider names are matched with case, so "GitHub" is not "github".
    EXPECT_EQ(start_url({ FlowKind::sign_in, "GitHub", {} }, base).error(),
        error::SiteError::invalid("gecersiz", "provider"));
    // The next value is percent-encoded, with %3F for ? and %3D for =, so that its own query stays
    // inside one parameter. Decoded it is panel.html?desktop=giris, the page that decide counts as
    // a completed sign-in.
    EXPECT_EQ(start_url({ FlowKind::sign_in, "google", {} }, base)->url,
        base + "/auth/google?next=panel.html%3Fdesktop%3Dgiris");
    EXPECT_EQ(start_url({ FlowKind::connect_whop, {}, {} }, base)->url,
        base + "/auth/whop?next=panel.html%3Fdesktop%3Dwhop");
}

} // namespace
} // namespace quv::site::flow
