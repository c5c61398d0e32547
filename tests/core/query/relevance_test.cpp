/*
 * Pins the score that an item gets for a list of search terms. Each term earns the points of the
 * first rule it meets, from the name down to the descriptive texts, the points are added up, and
 * one term that matches nowhere makes the whole score 0. Searches pass through search_terms first
 * in nearly all tests, since scoring expects folded terms. A large table then checks that scoring
 * an item directly and scoring its folded copy agree, and the last test checks the table of
 * editorial summaries that scoring also reads.
 */
#include "core/query/relevance.h"

#include <gtest/gtest.h>

#include "core/query/editorial.h"
#include "core/query/search_text.h"
#include "core/support/catalog_items.h"

namespace quv::core {
namespace {

// The word "pdf" stands in the name, the tag and the description at once, so a score that added up
// several rules for one term would show.
Item pdf_tools()
{
    auto made = quv::testing::item("skill:acme/docs:pdf-tools/SKILL.md", "pdf-tools");
    made.repo = "acme/docs";
    made.author = "acme";
    made.tags = { "PDF" };
    made.description = "Fill and merge PDF forms.";
    return made;
}

struct ScoreCase {
    std::string_view search;
    std::uint32_t score;
};

class PdfToolsRelevance : public ::testing::TestWithParam<ScoreCase> { };

TEST_P(PdfToolsRelevance, sums_the_first_rule_per_term)
{
    auto terms = search_terms(GetParam().search);
    EXPECT_EQ(relevance(pdf_tools(), terms), GetParam().score) << GetParam().search;
}

// "pdf merge" is 70 for the start of the name plus 8 for the description, and "pdf acme" is 70
// plus 30 for the repository or author. "pdf zip" drops to 0 because "zip" is nowhere. The full
// name gives 100, and "tools", a later word of the name, gives 50. A repeated term counts again,
// so "PDF PDF" is 140, and an empty search has no terms and scores 0.
INSTANTIATE_TEST_SUITE_P(Cases, PdfToolsRelevance,
    ::testing::Values(ScoreCase { "pdf merge", 78 }, ScoreCase { "pdf acme", 100 },
        ScoreCase { "pdf zip", 0 }, ScoreCase { "pdf-tools", 100 }, ScoreCase { "tools", 50 },
        ScoreCase { "docs", 30 }, ScoreCase { "forms", 8 }, ScoreCase { "", 0 },
        ScoreCase { "PDF PDF", 140 }));

TEST(Relevance, scores_a_tag_word_start)
{
    auto made = quv::testing::item("mcp:x", "Server");
    made.tags = { "data-lake" };
    EXPECT_EQ(relevance(made, search_terms("lake")), 20u);
}

// The four steps for a name: equal to the term, starting with it, holding it at the start of a
// later word, and holding it inside a word, which counts for nothing.
TEST(Relevance, name_rules_for_code_review)
{
    auto made = quv::testing::item("skill:x", "code-review");
    EXPECT_EQ(relevance(made, search_terms("code-review")), 100u);
    EXPECT_EQ(relevance(made, search_terms("code")), 70u);
    EXPECT_EQ(relevance(made, search_terms("review")), 50u);
    EXPECT_EQ(relevance(made, search_terms("eview")), 0u);
}

TEST(Relevance, turkish_i_forms_match_plain_i)
{
    auto terms = search_terms("istanbul");
    EXPECT_EQ(relevance(quv::testing::item("a", "İstanbul Guide"), terms), 70u);
    EXPECT_EQ(relevance(quv::testing::item("b", "ıstanbul-map"), terms), 70u);
    EXPECT_EQ(relevance(quv::testing::item("c", "istanbul"), search_terms("İSTANBUL")), 100u);
}

TEST(Relevance, turkish_capitals_in_a_search_match_lower_case_text)
{
    auto made = quv::testing::item("mcp:x", "Server");
    made.description = "Güvenli sunucu, hızlı işlem.";
    EXPECT_EQ(relevance(made, search_terms("GÜVENLİ")), 8u);
    EXPECT_EQ(relevance(made, search_terms("HIZLI İŞLEM")), 16u);
}

TEST(Relevance, searches_the_staff_pick_texts)
{
    auto made = quv::testing::item("quv-pick:x", "Bundle");
    // Without a pick there is nothing to find, which shows that the later points come from the
    // pick's texts and not from the id or name.
    EXPECT_EQ(relevance(made, search_terms("yazılım")), 0u);
    made.pick = PickInfo {};
    made.pick->about.tr.what = "Yazılım ekipleri için";
    EXPECT_EQ(relevance(made, search_terms("yazilim")), 8u);
    made.pick->summary.en = "Ships faster";
    EXPECT_EQ(relevance(made, search_terms("ships")), 8u);
}

// Takes its data from the first entry of the compiled-in table instead of repeating a summary
// here. The expected 8 holds as long as the first word of that summary does not also occur at a
// word start in the skill's name, repository or another field that scores higher.
TEST(Relevance, searches_the_editorial_summary_beside_the_description)
{
    const auto& summaries = editorial_summaries();
    // Stops the test here, as begin() of an empty table must not be dereferenced below.
    ASSERT_FALSE(summaries.empty());
    auto& [repo, skills] = *summaries.begin();
    ASSERT_FALSE(skills.empty());
    auto& [name, summary] = *skills.begin();
    auto made = quv::testing::item("skill:x", name);
    made.repo = repo;
    // If the summary has no space, find gives npos and substr returns the whole text.
    auto word = fold_for_search(summary.substr(0, summary.find(' ')));
    EXPECT_EQ(relevance(made, std::vector<std::string> { word }), 8u) << word;
    // Summaries are looked up by repository and name together, so the same name under another
    // repository gets none.
    made.repo = "other/repo";
    EXPECT_EQ(relevance(made, std::vector<std::string> { word }), 0u);
}

// Scoring an item reads ASCII texts where they lie and folds only the others;
// each case must score as the item folded whole does, and as written here.
struct FoldingCase {
    // Becomes part of the test's name through the generator at the end of the suite. GoogleTest
    // wants such names unique and made of ASCII letters, digits and underscores.
    std::string_view label;
    std::string name;
    std::string description;
    std::string search;
    std::uint32_t score;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of a dump of
// the struct.
void PrintTo(const FoldingCase& entry, std::ostream* out)
{
    *out << entry.label;
}

class ScoresLikeTheFoldedItem : public ::testing::TestWithParam<FoldingCase> { };

TEST_P(ScoresLikeTheFoldedItem, in_place_and_folded)
{
    auto made = quv::testing::item("skill:x", GetParam().name);
    made.repo = "Acme/Tool-Box";
    made.author = "ACME";
    // One tag is plain ASCII in mixed case and the other is not ASCII, so both ways of reading a
    // text run within a single item.
    made.tags = { "Data-Lake", "ÇİZİM" };
    made.description = GetParam().description;
    auto terms = search_terms(GetParam().search);
    EXPECT_EQ(relevance(made, terms), GetParam().score);
    // The folded copy goes with prepared terms, the raw item with plain ones. Both must reach the
    // written score, so a mistake shared by the two is caught as well.
    EXPECT_EQ(relevance(fold_item(made), prepare_terms(terms)), GetParam().score);
}

// Sums follow the rules above: "GITHUB TOOLS" is 70 plus 50, "tool acme" is 30 plus 30. The Kelvin
// sign lower-cases to a plain k. "@" and "`" differ in just the bit that separates upper from
// lower case, as do "[" and "{", so a comparison that ignores that bit for all bytes would match
// them wrongly. In "xpdfxpdf pdfs" the first two hits lie inside a word and the search has to go
// on to the third. The long texts place the match late or at the very end.
INSTANTIATE_TEST_SUITE_P(Cases, ScoresLikeTheFoldedItem,
    ::testing::Values(FoldingCase { "mixed_case_name", "GitHub Tools", "", "github", 70 },
        FoldingCase { "upper_case_search", "GitHub Tools", "", "GITHUB TOOLS", 120 },
        FoldingCase { "upper_case_word_inside", "aGITHUB", "", "github", 0 },
        FoldingCase { "exact_name_in_other_case", "PDF", "", "pdf", 100 },
        FoldingCase { "repo_and_author_in_capitals", "x", "", "tool acme", 60 },
        FoldingCase { "tag_after_a_dash", "x", "", "LAKE", 20 },
        FoldingCase { "non_ascii_tag", "x", "", "çizim", 20 },
        FoldingCase { "dotted_capital_i_in_text", "Gİt Hooks", "", "git", 70 },
        FoldingCase { "dotted_capital_i_in_search", "Istanbul", "", "İSTANBUL", 100 },
        FoldingCase { "dotless_i_in_text", "x", "Yazılım aracı", "yazilim araci", 16 },
        FoldingCase { "kelvin_sign_in_text", "\xE2\x84\xAA" "elvin", "", "kelvin", 100 },
        FoldingCase { "kelvin_sign_in_search", "Kelvin units", "", "\xE2\x84\xAA" "ELVIN", 70 },
        FoldingCase { "accented_capitals", "CAFÉ MENÜ", "", "café menü", 120 },
        FoldingCase { "accent_is_not_dropped", "Café", "", "cafe", 0 },
        FoldingCase { "term_spanning_a_non_ascii_letter", "x", "A naïve approach", "naïve", 8 },
        FoldingCase { "non_ascii_letter_is_no_word_break", "x", "A naïve approach", "ve", 0 },
        FoldingCase { "non_ascii_punctuation_is_a_word_break", "x", "Fast—Reliable", "reliable", 8 },
        FoldingCase { "non_ascii_term_in_ascii_text", "x", "cafe", "café", 0 },
        FoldingCase { "case_bit_of_a_non_letter", "@scope/pkg", "[x]", "`scope/pkg", 0 },
        FoldingCase { "bracket_is_not_a_brace", "x", "[x] {y}", "{x}", 0 },
        FoldingCase { "punctuation_first", "C++ Helpers", "", "c++", 70 },
        FoldingCase { "match_past_the_first_eight_bytes", "x", "Lorem ipsum dolor sit amet ZEBRA", "zebra", 8 },
        FoldingCase { "match_in_the_last_bytes", "x", "Lorem ipsum dolor sit amet, consectetur Zq", "zq", 8 },
        FoldingCase { "one_letter_at_the_end", "x", "Lorem ipsum dolor sit amet, consectetur Z", "z", 8 },
        FoldingCase { "second_occurrence_starts_the_word", "x", "xpdfxpdf pdfs", "PDF", 8 },
        FoldingCase { "longer_than_the_text", "x", "ab", "abcdefghij", 0 },
        FoldingCase { "term_in_a_text_with_a_dash", "x", "Café — git hooks", "git", 8 },
        FoldingCase { "capitals_in_a_text_with_a_dash", "x", "Café — GIT", "git", 8 },
        FoldingCase { "term_missing_from_a_text_with_a_dash", "x", "Café — tools", "git", 0 },
        FoldingCase { "term_inside_a_word_of_a_text_with_a_dash", "x", "Café — digit", "git", 0 },
        FoldingCase { "dotted_capital_i_in_a_long_text", "x", "Café — GİT hooks", "git", 8 },
        FoldingCase { "dotless_i_in_a_long_text", "x", "Café — gıt", "git", 8 },
        FoldingCase { "dropped_dot_joins_a_word", "x", "Café — gi\xCC\x87t", "git", 8 },
        FoldingCase { "kelvin_sign_in_a_long_text", "x", "Café — \xE2\x84\xAA" "it", "kit", 8 }),
    [](const ::testing::TestParamInfo<FoldingCase>& info) { return std::string(info.param.label); });

TEST(EditorialSummaries, every_summary_is_filled_in)
{
    size_t count = 0;
    for (const auto& [repo, skills] : editorial_summaries()) {
        EXPECT_NE(repo.find('/'), std::string::npos) << repo;
        for (const auto& [name, summary] : skills) {
            EXPECT_FALSE(summary.empty()) << name;
            ++count;
        }
    }
    // The number of summaries is fixed here, so adding or removing one means changing it too.
    EXPECT_EQ(count, 12u);
    EXPECT_TRUE(editorial_summary("anthropics/skills", "pdf").has_value());
    // The lookup compares names with their case, unlike a search.
    EXPECT_FALSE(editorial_summary("anthropics/skills", "PDF").has_value());
}

} // namespace
} // namespace quv::core
