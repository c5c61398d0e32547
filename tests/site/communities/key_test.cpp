/*
 * Runs community_key over a table of inputs and compares each result as one line of text. A key is
 * trimmed and lower-cased, and may hold up to 120 ASCII letters, digits, hyphens and underscores.
 */
#include "site/communities/key.h"

#include <gtest/gtest.h>

namespace quv::site::communities {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The quotes make
// blank inputs visible.
void PrintTo(const Case& row, std::ostream* out)
{
    *out << '"' << row.input << '"';
}

// The "ok:" prefix keeps an accepted key from being mistaken for a "code/field" refusal.
std::string outcome(const Result<std::string, error::SiteError>& result)
{
    if (!result)
        return result.error().code.value_or("") + "/" + result.error().field.value_or("");
    return "ok:" + *result;
}

class CommunityKey : public ::testing::TestWithParam<Case> { };
TEST_P(CommunityKey, is_a_lower_cased_path_segment_refused_on_community)
{
    EXPECT_EQ(outcome(community_key(GetParam().input)), GetParam().expected);
}
// The Kelvin sign is refused although it lower-cases to "k" in Unicode, unlike in the slug of a
// new community.
INSTANTIATE_TEST_SUITE_P(Values, CommunityKey,
    ::testing::Values(Case { "My-Club", "ok:my-club" }, Case { "  Demo_Group  ", "ok:demo_group" },
        Case { "ABC_9-z", "ok:abc_9-z" }, Case { "my club", "gecersiz/community" },
        Case { "", "gecersiz/community" }, Case { "   ", "gecersiz/community" },
        Case { "a.b", "gecersiz/community" }, Case { "a/b", "gecersiz/community" },
        Case { "\u00c7elik", "gecersiz/community" }, Case { "\u212a", "gecersiz/community" },
        Case { std::string(121, 'A'), "gecersiz/community" },
        Case { std::string(120, 'A'), "ok:" + std::string(120, 'a') }));

} // namespace
} // namespace quv::site::communities
