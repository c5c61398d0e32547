/*
 * Checks which link texts validate_link lets through and what it returns. One parameterised test
 * walks a table of inputs, each paired with a pass flag and an expected text. Refusals come in two
 * kinds: links that parse but are not plain HTTPS, and input that gives no usable address.
 */
#include "source/link/validate_link.h"

#include <gtest/gtest.h>

namespace quv::source {
namespace {

struct LinkCase {
    std::string_view input;
    std::string_view opened_or_error;
    bool ok;
};

class ValidateLinkTest : public ::testing::TestWithParam<LinkCase> { };

TEST_P(ValidateLinkTest, OpensOnlyHttpsAddressesWithoutCredentials)
{
    const LinkCase& c = GetParam();
    auto result = validate_link(c.input);
    // Must be an ASSERT: going on after a mismatch would read the value or error of a result in
    // the other state.
    ASSERT_EQ(result.has_value(), c.ok) << c.input;
    if (c.ok)
        EXPECT_EQ(result->href(), c.opened_or_error);
    else
        EXPECT_EQ(result.error(), c.opened_or_error);
}

constexpr std::string_view https_only = "Yalnızca HTTPS kaynak bağlantıları açılabilir.";
constexpr std::string_view not_a_link = "Geçersiz bağlantı.";

INSTANTIATE_TEST_SUITE_P(Cases, ValidateLinkTest,
    ::testing::Values(LinkCase { "https://github.com/quv/skills", "https://github.com/quv/skills", true },
        LinkCase { "HTTPS://Example.COM", "https://example.com/", true },
        LinkCase { "https://example.com/a?b=1#c", "https://example.com/a?b=1#c", true },
        LinkCase { "http://example.com/", https_only, false },
        LinkCase { "https://user@example.com/", https_only, false },
        LinkCase { "https://:secret@example.com/", https_only, false },
        LinkCase { "mailto:someone@example.com", https_only, false },
        LinkCase { "javascript:alert(1)", https_only, false },
        LinkCase { "file:///etc/passwd", https_only, false },
        LinkCase { "", not_a_link, false },
        LinkCase { "github.com/quv/skills", not_a_link, false },
        LinkCase { "https://", not_a_link, false },
        LinkCase { "https://exa mple.com/", not_a_link, false }));

} // namespace
} // namespace quv::source
