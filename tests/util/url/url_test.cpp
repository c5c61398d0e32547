/*
 * Checks URL parsing, serialising and editing, along with the scheme lookup, against fixed
 * strings. Parameterised suites take a table row through GetParam, so a new case there needs only
 * a new row. The other tests parse a URL and compare its parts or its href, and the editing ones
 * change the parsed object in place, so their later expectations build on the earlier calls.
 */
#include "util/url/url.h"

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::util::url {
namespace {

struct ErrorCase {
    // The views point at string literals, which last for the whole run, so the rows need no
    // copies.
    std::string_view input;
    std::string_view error;
};

class ParseErrors : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(ParseErrors, NameTheReason)
{
    QUV_ASSERT_ERROR(Url::parse(GetParam().input), std::string(GetParam().error));
}

// Rows sit close to the limit they test. 65536 is one above the largest 16-bit port, and 256 is
// one above the largest IPv4 byte. In a.09 the numeric last label makes the host an IPv4
// candidate, and 09 then fails as octal. The bytes E2 84 80 are U+2100, which domain mapping turns
// into a/c, and the slash is forbidden in a host. In a%25b the escape decodes to a percent sign,
// also forbidden.
INSTANTIATE_TEST_SUITE_P(Table, ParseErrors,
    ::testing::Values(ErrorCase { "", "relative URL without a base" },
        ErrorCase { "/just/a/path", "relative URL without a base" },
        ErrorCase { "example.com", "relative URL without a base" },
        ErrorCase { "ftp://example.com/", "unsupported URL scheme" },
        ErrorCase { "mailto:ada@example.com", "unsupported URL scheme" },
        ErrorCase { "file:///etc/passwd", "unsupported URL scheme" }, ErrorCase { "https://", "empty host" },
        ErrorCase { "http://user@/", "empty host" }, ErrorCase { "http://:80/", "empty host" },
        ErrorCase { "http://h:65536/", "invalid port number" },
        ErrorCase { "http://h:8a/", "invalid port number" },
        ErrorCase { "http://1.2.3.256/", "invalid IPv4 address" },
        ErrorCase { "http://a.09/", "invalid IPv4 address" },
        ErrorCase { "http://[1::2::3]/", "invalid IPv6 address" },
        ErrorCase { "http://[::1/", "invalid IPv6 address" },
        ErrorCase { "http://xn--zz.com/", "invalid international domain name" },
        ErrorCase { "http://\xE2\x84\x80.com/", "invalid domain character" },
        ErrorCase { "http://a b/", "invalid domain character" },
        ErrorCase { "http://a%25b/", "invalid domain character" },
        // CheckBidi of UTS #46, as the URL Standard asks: a label holding only
        // an Arabic-Indic digit breaks the first bidi rule. Node 20 lets it
        // through; browsers built on ICU refuse it, as we do.
        ErrorCase { "http://\u0661/", "invalid international domain name" }));

TEST(Url, ResolvesAgainstABase)
{
    QUV_ASSERT_OK_AND_ASSIGN(Url base, Url::parse("https://quvskills.example/app/page.html?x=1#top"));
    // A path starting with a slash replaces the whole base path and drops the base's query and
    // fragment. An input with its own scheme takes nothing from the base, and a base does not make
    // an unsupported scheme acceptable.
    QUV_ASSERT_OK_AND_ASSIGN(Url absolute, Url::parse("/c/team", base));
    EXPECT_EQ(absolute.href(), "https://quvskills.example/c/team");
    QUV_ASSERT_OK_AND_ASSIGN(Url other_host, Url::parse("https://api.example/x", base));
    EXPECT_EQ(other_host.href(), "https://api.example/x");
    QUV_ASSERT_ERROR(Url::parse("mailto:x@y", base), std::string(unsupported_scheme_error));
}

TEST(Url, ExposesTheParts)
{
    // The last @ before the host ends the credentials, so the earlier one belongs to the password
    // and comes out as %40. Escapes already present, such as %65, stay undecoded. Scheme and host
    // are lowercased but the username keeps its case, and the trailing slash yields an empty last
    // segment.
    QUV_ASSERT_OK_AND_ASSIGN(Url url, Url::parse("HTTPS://Us%65r:p@ss@Example.COM:8443/a/b%20c/?q=1#frag"));
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.username(), "Us%65r");
    EXPECT_EQ(url.password(), "p%40ss");
    EXPECT_EQ(url.hostname(), "example.com");
    EXPECT_EQ(url.host_kind(), HostKind::Domain);
    EXPECT_EQ(url.port(), std::optional<std::uint16_t>(8443));
    EXPECT_EQ(url.path_segments(), (std::vector<std::string> { "a", "b%20c", "" }));
    EXPECT_EQ(url.query(), std::optional<std::string>("q=1"));
    EXPECT_EQ(url.fragment(), std::optional<std::string>("frag"));
    EXPECT_EQ(url.origin(), "https://example.com:8443");
}

TEST(Url, TellsAnEmptyQueryFromNone)
{
    QUV_ASSERT_OK_AND_ASSIGN(Url bare, Url::parse("https://h/p"));
    QUV_ASSERT_OK_AND_ASSIGN(Url empty, Url::parse("https://h/p?#"));
    EXPECT_FALSE(bare.query().has_value());
    EXPECT_FALSE(bare.fragment().has_value());
    EXPECT_EQ(empty.query(), std::optional<std::string>(""));
    EXPECT_EQ(empty.fragment(), std::optional<std::string>(""));
    // The search string is empty for an empty query too, so only the optional, or the ? kept in
    // href, tells the two cases apart.
    EXPECT_EQ(empty.search(), "");
    EXPECT_EQ(empty.href(), "https://h/p?#");
}

struct HostKindCase {
    std::string_view input;
    HostKind kind;
    std::string_view hostname;
};

class HostKinds : public ::testing::TestWithParam<HostKindCase> { };

TEST_P(HostKinds, AreReported)
{
    QUV_ASSERT_OK_AND_ASSIGN(Url url, Url::parse(GetParam().input));
    EXPECT_EQ(url.host_kind(), GetParam().kind);
    EXPECT_EQ(url.hostname(), GetParam().hostname);
}

INSTANTIATE_TEST_SUITE_P(Table, HostKinds,
    ::testing::Values(HostKindCase { "https://example.com/", HostKind::Domain, "example.com" },
        HostKindCase { "https://0x7f.1/", HostKind::Ipv4, "127.0.0.1" },
        HostKindCase { "https://2130706433/", HostKind::Ipv4, "127.0.0.1" },
        HostKindCase { "https://[0:0::1]/", HostKind::Ipv6, "[::1]" },
        HostKindCase { "https://münchen.de/", HostKind::Domain, "xn--mnchen-3ya.de" }));

TEST(Url, DropsTheDefaultPortOnly)
{
    // 443 is the default for https alone; under http, whose default is 80, it must survive.
    QUV_ASSERT_OK_AND_ASSIGN(Url https, Url::parse("https://h:443/"));
    QUV_ASSERT_OK_AND_ASSIGN(Url http_on_443, Url::parse("http://h:443/"));
    EXPECT_FALSE(https.port().has_value());
    EXPECT_EQ(http_on_443.port(), std::optional<std::uint16_t>(443));
    EXPECT_EQ(http_on_443.host(), "h:443");
}

TEST(Url, AppendsFormEncodedQueryPairs)
{
    QUV_ASSERT_OK_AND_ASSIGN(Url url, Url::parse("https://quvskills.example/api/catalog"));
    url.append_query_pair("sayfa", "1");
    // Form encoding writes a space as + and escapes the tilde but not the asterisk, unlike the
    // path encoding below, where a space becomes %20.
    url.append_query_pair("q", "pdf tools & more/é*~");
    EXPECT_EQ(url.href(), "https://quvskills.example/api/catalog?sayfa=1&q=pdf+tools+%26+more%2F%C3%A9*%7E");

    QUV_ASSERT_OK_AND_ASSIGN(Url with_empty_query, Url::parse("https://h/p?"));
    // An empty query takes its first pair without a leading &.
    with_empty_query.append_query_pair("a", "");
    EXPECT_EQ(with_empty_query.href(), "https://h/p?a=");
}

TEST(Url, PushesOnePathSegment)
{
    QUV_ASSERT_OK_AND_ASSIGN(Url url, Url::parse("https://registry.example/api/v1/skills"));
    // The slash is escaped, so the text stays one segment; the dot segments pushed next leave the
    // path as it was.
    url.push_path_segment("a/b c%?#");
    EXPECT_EQ(url.href(), "https://registry.example/api/v1/skills/a%2Fb%20c%25%3F%23");
    url.push_path_segment("..");
    url.push_path_segment(".");
    EXPECT_EQ(url.pathname(), "/api/v1/skills/a%2Fb%20c%25%3F%23");

    // A URL without a path has a single empty segment, which the push fills, giving /x and not
    // //x.
    QUV_ASSERT_OK_AND_ASSIGN(Url root, Url::parse("https://h"));
    root.push_path_segment("x");
    EXPECT_EQ(root.href(), "https://h/x");
    // The written-back form reads back as the same segments.
    QUV_ASSERT_OK_AND_ASSIGN(Url reparsed, Url::parse(url.href()));
    EXPECT_EQ(reparsed.path_segments(), url.path_segments());
}

struct SchemeCase {
    std::string_view input;
    std::optional<std::string> scheme;
};

class SchemeOf : public ::testing::TestWithParam<SchemeCase> { };

TEST_P(SchemeOf, FindsAnyLeadingScheme)
{
    EXPECT_EQ(scheme_of(GetParam().input), GetParam().scheme);
}

// Leading spaces and an embedded tab are ignored and the result is lowercased. A scheme must start
// with a letter and end at a colon, so 1http:x and a bare http give none.
INSTANTIATE_TEST_SUITE_P(Table, SchemeOf,
    ::testing::Values(SchemeCase { "https://x", "https" }, SchemeCase { "  MailTo:ada@x", "mailto" },
        SchemeCase { "about:blank", "about" }, SchemeCase { "a+b-c.d:x", "a+b-c.d" },
        SchemeCase { "ht\ttp:x", "http" }, SchemeCase { "1http:x", std::nullopt },
        SchemeCase { "/path:x", std::nullopt }, SchemeCase { "no scheme", std::nullopt },
        SchemeCase { "", std::nullopt }, SchemeCase { "http", std::nullopt }));

TEST(Url, ReadsInvalidUtf8AsReplacementCharacters)
{
    // The byte FF never occurs in UTF-8, so it is read as U+FFFD, whose bytes EF BF BD are then
    // escaped. In the literal, a hex digit placed right after \xFF would be taken into the escape.
    QUV_ASSERT_OK_AND_ASSIGN(Url url, Url::parse("https://h/a\xFF?b\xFF#c\xFF"));
    EXPECT_EQ(url.href(), "https://h/a%EF%BF%BD?b%EF%BF%BD#c%EF%BF%BD");
}

} // namespace
} // namespace quv::util::url
