#include "core/query/relevance.h"

#include <gtest/gtest.h>

#include "core/query/editorial.h"
#include "core/query/search_text.h"
#include "core/support/catalog_items.h"

namespace quv::core {
namespace {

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
    EXPECT_EQ(relevance(made, search_terms("yazılım")), 0u);
    made.pick = PickInfo {};
    made.pick->about.tr.what = "Yazılım ekipleri için";
    EXPECT_EQ(relevance(made, search_terms("yazilim")), 8u);
    made.pick->summary.en = "Ships faster";
    EXPECT_EQ(relevance(made, search_terms("ships")), 8u);
}

TEST(Relevance, searches_the_editorial_summary_beside_the_description)
{
    const auto& summaries = editorial_summaries();
    ASSERT_FALSE(summaries.empty());
    auto& [repo, skills] = *summaries.begin();
    ASSERT_FALSE(skills.empty());
    auto& [name, summary] = *skills.begin();
    auto made = quv::testing::item("skill:x", name);
    made.repo = repo;
    auto word = fold_for_search(summary.substr(0, summary.find(' ')));
    EXPECT_EQ(relevance(made, std::vector<std::string> { word }), 8u) << word;
    made.repo = "other/repo";
    EXPECT_EQ(relevance(made, std::vector<std::string> { word }), 0u);
}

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
    EXPECT_EQ(count, 12u);
    EXPECT_TRUE(editorial_summary("anthropics/skills", "pdf").has_value());
    EXPECT_FALSE(editorial_summary("anthropics/skills", "PDF").has_value());
}

} // namespace
} // namespace quv::core
