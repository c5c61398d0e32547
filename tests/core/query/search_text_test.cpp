#include "core/query/search_text.h"

#include <gtest/gtest.h>

namespace quv::core {
namespace {

TEST(SearchFold, folds_only_the_two_turkish_characters)
{
    EXPECT_EQ(search_fold("i\xCC\x87stanbul"), "istanbul");
    EXPECT_EQ(search_fold("\xC4\xB1stanbul"), "istanbul");
    EXPECT_EQ(search_fold("İ"), "İ");
    EXPECT_EQ(search_fold("çğöşü"), "çğöşü");
}

TEST(SearchFold, folds_runs_and_ends_in_place)
{
    // Folds one after another, a fold at the very end, and lead bytes of the
    // two characters that begin something else.
    EXPECT_EQ(search_fold("\xC4\xB1\xCC\x87\xC4\xB1x\xCC\x87"), "iix");
    EXPECT_EQ(search_fold("\xCC\x80" "a\xC4\xB0" "b\xCC"), "\xCC\x80" "a\xC4\xB0" "b\xCC");
    std::string text = "I\xCC\x87\xC4\xB1K";
    search_fold_in_place(text);
    EXPECT_EQ(text, "IiK");
}

struct FoldCase {
    std::string_view text;
    std::string_view folded;
};

class FoldForSearch : public ::testing::TestWithParam<FoldCase> { };

TEST_P(FoldForSearch, lower_cases_then_folds)
{
    EXPECT_EQ(fold_for_search(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(Cases, FoldForSearch,
    ::testing::Values(FoldCase { "İstanbul Guide", "istanbul guide" }, FoldCase { "ISTANBUL", "istanbul" },
        FoldCase { "ıstanbul-map", "istanbul-map" }, FoldCase { "ÇAĞRI", "çağri" },
        FoldCase { "ΣΑΣ", "σας" }));

struct MatchCase {
    std::string_view text;
    std::string_view term;
    bool matches;
};

class WordStartMatch : public ::testing::TestWithParam<MatchCase> { };

TEST_P(WordStartMatch, counts_only_occurrences_at_a_word_start)
{
    EXPECT_EQ(word_start_match(GetParam().text, GetParam().term), GetParam().matches)
        << GetParam().text << " / " << GetParam().term;
}

INSTANTIATE_TEST_SUITE_P(Cases, WordStartMatch,
    ::testing::Values(MatchCase { "pdf-tools", "pdf", true }, MatchCase { "my pdfs", "pdf", true },
        MatchCase { "xpdf", "pdf", false }, MatchCase { "xpdf pdf", "pdf", true },
        MatchCase { "code-review", "review", true }, MatchCase { "code-review", "eview", false },
        MatchCase { "éapi", "api", false }, MatchCase { "٣api", "api", false },
        MatchCase { "→api", "api", true }, MatchCase { "", "a", false }, MatchCase { "a", "ab", false }));

TEST(SearchTerms, trims_folds_and_splits_on_unicode_white_space)
{
    EXPECT_EQ(search_terms("  PDF\u00A0Merge\tpdf  "), (std::vector<std::string> { "pdf", "merge", "pdf" }));
    EXPECT_EQ(search_terms("İSTANBUL"), (std::vector<std::string> { "istanbul" }));
    EXPECT_TRUE(search_terms(" \u3000\n").empty());
}

} // namespace
} // namespace quv::core
