#include "util/text/fold.h"

#include <gtest/gtest.h>

namespace quv::util::text {
namespace {

struct FoldCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

class FoldForMatching : public testing::TestWithParam<FoldCase> { };

TEST_P(FoldForMatching, ReadsLookAlikesAsAscii)
{
    EXPECT_EQ(fold_for_matching(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FoldForMatching,
    testing::Values(FoldCase { "ascii_unchanged", "Card 4111-1111.", "Card 4111-1111." },
        FoldCase { "arabic_indic", "\u0664\u0661\u0660\u0669", "4109" },
        FoldCase { "persian", "\u06f4\u06f9", "49" }, FoldCase { "devanagari", "\u096a\u0967", "41" },
        FoldCase { "full_width", "\uff14\uff10\uff45\uff56\uff49\uff4c\uff0e\uff43\uff4f\uff4d", "40evil.com" },
        FoldCase { "mathematical_digits", "\U0001D7D7\U0001D7EC", "90" },
        FoldCase { "ideographic_full_stop", "evil\u3002com", "evil.com" },
        FoldCase { "letters_and_other_numbers_kept", "\u00e7a\u011f \u00bd \u2167", "\u00e7a\u011f \u00bd \u2167" },
        FoldCase { "invalid_bytes", "4\xFF", "4\uFFFD" }),
    [](const testing::TestParamInfo<FoldCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::util::text
