/*
 * Tests the text steps beneath the search: folding, splitting a search into terms, a quick check
 * that rules texts out, and the match at word starts. Folding lower-cases a text and then turns
 * the Turkish i forms into a plain i, while other accents stay. The quick check takes a raw text
 * and a folded term, and it may say yes too often but must not say no wrongly. The word-start
 * match is given text and term in folded form.
 */
#include "core/query/search_text.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "util/text/utf8.h"

namespace quv::core {
namespace {

TEST(SearchFold, folds_only_the_two_turkish_characters)
{
    EXPECT_EQ(search_fold("i\xCC\x87stanbul"), "istanbul");
    EXPECT_EQ(search_fold("\xC4\xB1stanbul"), "istanbul");
    // This step does not lower-case. A capital İ stays until lower-casing has split it into an i
    // and the combining dot U+0307, which is then dropped.
    EXPECT_EQ(search_fold("İ"), "İ");
    EXPECT_EQ(search_fold("çğöşü"), "çğöşü");
}

TEST(SearchFold, folds_runs_and_ends_in_place)
{
    // Folds one after another, a fold at the very end, and lead bytes of the
    // two characters that begin something else.
    EXPECT_EQ(search_fold("\xC4\xB1\xCC\x87\xC4\xB1x\xCC\x87"), "iix");
    // 0xCC and 0xC4 also begin other characters, and here a lone 0xCC ends the text; all of it
    // must come through unchanged. The literals are split so that the letters a and b are not read
    // as further hex digits of the escapes.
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

// Folding must give an ASCII byte only where the text has one, but for the
// four characters that `may_occur_folded` looks for: no other character may
// lower-case to ASCII, or vanish and join its neighbours.
TEST(MayOccurFolded, no_other_character_folds_into_ascii)
{
    // In order: İ gives an i and a combining dot, ı gives an i, the combining dot vanishes, and
    // the Kelvin sign gives a k.
    const std::set<char32_t> ascii_makers { 0x130, 0x131, 0x307, 0x212A };
    std::vector<char32_t> wrong;
    std::string text;
    for (char32_t code_point = 0x80; code_point <= 0x10FFFF; ++code_point) {
        // Surrogates are not characters and have no UTF-8 form.
        if ((code_point >= 0xD800 && code_point <= 0xDFFF) || ascii_makers.contains(code_point))
            continue;
        text.clear();
        util::text::append_utf8(text, code_point);
        auto folded = fold_for_search(text);
        // The test for empty is needed because all_of is true for an empty text, which would hide
        // a character that vanishes. Each byte of a non-ASCII character in UTF-8 has the top bit
        // set.
        if (folded.empty() || !std::ranges::all_of(folded, [](char byte) { return byte & 0x80; }))
            wrong.push_back(code_point);
    }
    EXPECT_EQ(wrong, std::vector<char32_t> {});
}

struct OccurCase {
    std::string_view text;
    std::string_view term;
    bool may_occur;
};

class MayOccurFolded : public ::testing::TestWithParam<OccurCase> { };

TEST_P(MayOccurFolded, rules_out_only_texts_that_cannot_hold_the_term)
{
    EXPECT_EQ(may_occur_folded(GetParam().text, GetParam().term), GetParam().may_occur)
        << GetParam().text << " / " << GetParam().term;
    // Never wrong where it rules the term out.
    if (!GetParam().may_occur) {
        // A yes is not checked against the folded text, since it is allowed to be wrong; a no has
        // to be right.
        EXPECT_EQ(fold_for_search(GetParam().text).find(GetParam().term), std::string::npos);
    }
}

// "a digit é" gives true although "git" lies inside a word there: word starts are not this check's
// concern. "ÇAĞRI" cannot hold "cagri", because folding keeps the ç and the ğ.
INSTANTIATE_TEST_SUITE_P(Cases, MayOccurFolded,
    ::testing::Values(OccurCase { "Café — git", "git", true }, OccurCase { "CAFÉ — GIT", "git", true },
        OccurCase { "Café — tools", "git", false }, OccurCase { "ÇAĞRI", "cagri", false },
        OccurCase { "a digit é", "git", true }, OccurCase { "GİT é", "git", true },
        OccurCase { "gıt é", "git", true }, OccurCase { "gi\xCC\x87t é", "git", true },
        OccurCase { "\xE2\x84\xAA" "it é", "kit", true }, OccurCase { "é", "ab", false },
        OccurCase { "\xE2\x80\x94", "git", false }));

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

// "xpdf pdf" matches because the search goes on after a hit inside a word. A letter or digit
// before the term rules a hit out even when it is not ASCII, as with é and ٣, whereas an arrow or
// a dash starts a new word.
INSTANTIATE_TEST_SUITE_P(Cases, WordStartMatch,
    ::testing::Values(MatchCase { "pdf-tools", "pdf", true }, MatchCase { "my pdfs", "pdf", true },
        MatchCase { "xpdf", "pdf", false }, MatchCase { "xpdf pdf", "pdf", true },
        MatchCase { "code-review", "review", true }, MatchCase { "code-review", "eview", false },
        MatchCase { "éapi", "api", false }, MatchCase { "٣api", "api", false },
        MatchCase { "→api", "api", true }, MatchCase { "", "a", false }, MatchCase { "a", "ab", false }));

// The no-break space and the ideographic space separate terms like a plain space does. Repeated
// terms are kept, and a search of nothing but white space gives an empty list.
TEST(SearchTerms, trims_folds_and_splits_on_unicode_white_space)
{
    EXPECT_EQ(search_terms("  PDF\u00A0Merge\tpdf  "), (std::vector<std::string> { "pdf", "merge", "pdf" }));
    EXPECT_EQ(search_terms("İSTANBUL"), (std::vector<std::string> { "istanbul" }));
    EXPECT_TRUE(search_terms(" \u3000\n").empty());
}

} // namespace
} // namespace quv::core
