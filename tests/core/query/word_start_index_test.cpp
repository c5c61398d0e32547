/*
 * Holds the word-start index to the answers of the text search. One table gives an item, a search
 * and a score that both the index and relevance must return; a second says which terms the index
 * accepts. The last test takes a declined term and shows what the text search makes of it.
 */
#include "core/query/word_start_index.h"

#include <gtest/gtest.h>

#include "core/query/search_text.h"
#include "core/support/catalog_items.h"

namespace quv::core {
namespace {

struct LookupCase {
    std::string_view name;
    std::string_view description;
    std::string_view search;
    std::uint32_t score;
};

class WordStartLookup : public ::testing::TestWithParam<LookupCase> { };

// The looked-up score is the one the text search gives, for items beside
// others that do not match.
TEST_P(WordStartLookup, scores_as_the_text_search_does)
{
    const auto& given = GetParam();
    auto item = quv::testing::item("id", std::string(given.name));
    // These fields are the same in each case, so where the name is only "x", "docs" scores 30
    // through the repo, "zed" 30 through the author and "kod" 20 through the tag.
    item.repo = "acme/docs";
    item.author = "zed";
    item.tags = { "Kod", "sql" };
    item.description = std::string(given.description);
    auto other = quv::testing::item("other", "unrelated");
    std::vector<FoldedItem> folded = { fold_item(other), fold_item(item), fold_item(other) };
    auto terms = prepare_terms(search_terms(given.search));
    ASSERT_TRUE(WordStartIndex::covers(terms)) << given.search;

    auto scores = WordStartIndex(folded).scores(terms);

    ASSERT_EQ(scores.size(), 3U);
    EXPECT_EQ(scores[1], given.score) << given.search;
    EXPECT_EQ(scores[1], relevance(folded[1], terms)) << given.search;
    // The neighbours do not score 0 for every search: "unrel" begins their name, and the item
    // between them must still get 0.
    EXPECT_EQ(scores[0], relevance(folded[0], terms)) << given.search;
}

// Scores add up over the terms: "pdf merge" gets 70 for the start of the name and 8 for the
// description, 78 in all, but 0 when "merge" is found nowhere.
INSTANTIATE_TEST_SUITE_P(Cases, WordStartLookup,
    ::testing::Values(LookupCase { "pdf", "", "PDF", 100 }, LookupCase { "pdfkit", "", "pdf", 70 },
        LookupCase { "my-pdf", "", "pdf", 50 }, LookupCase { "xpdf", "", "pdf", 0 },
        LookupCase { "x", "merge PDF forms", "pdf", 8 }, LookupCase { "x", "pd", "pdf", 0 },
        LookupCase { "x", "", "docs", 30 }, LookupCase { "x", "", "zed", 30 },
        LookupCase { "x", "", "kod", 20 }, LookupCase { "Güvenli Araç", "", "GÜVENLİ", 70 },
        LookupCase { "x", "ıstanbul", "İstanbul", 8 }, LookupCase { "x", "çpdf", "pdf", 0 },
        LookupCase { "x", "\xE2\x80\x94pdf", "pdf", 8 }, LookupCase { "pdf tools", "merge", "pdf merge", 78 },
        LookupCase { "pdf tools", "", "pdf merge", 0 }, LookupCase { "pdf", "", "pdf pdf", 200 },
        LookupCase { "x", "a1 b2", "b2", 8 }, LookupCase { "x", "", "unrel", 0 }));

struct CoverCase {
    std::string_view term;
    bool covered;
};

class WordStartCover : public ::testing::TestWithParam<CoverCase> { };

TEST_P(WordStartCover, takes_only_terms_it_answers_exactly)
{
    std::vector<SearchTerm> terms = { { std::string(GetParam().term), TermPairs(GetParam().term) } };
    EXPECT_EQ(WordStartIndex::covers(terms), GetParam().covered) << GetParam().term;
}

// The length 3 keeps the NUL inside the last term; a view made from the literal alone would end
// after "p".
INSTANTIATE_TEST_SUITE_P(Cases, WordStartCover,
    ::testing::Values(CoverCase { "pdf", true }, CoverCase { "istanbul", true },
        CoverCase { "güvenli", true }, CoverCase { "pdf-tools", false }, CoverCase { "a-a", false },
        CoverCase { "aa", false }, CoverCase { "-pdf", false },
        CoverCase { std::string_view("p\0f", 3), false }));

// A term that can overlap itself is left to the text search, which moves past
// a failed occurrence: "a-a" in "xa-a-a" is not found there.
TEST(WordStartCover, leaves_self_overlapping_terms_to_the_text_search)
{
    auto item = quv::testing::item("id", "xa-a-a");
    auto terms = prepare_terms(search_terms("a-a"));
    EXPECT_FALSE(WordStartIndex::covers(terms));
    // The occurrence at offset 1 fails because "x" stands before it; the next, at offset 3, begins
    // inside that one and is passed over.
    EXPECT_EQ(relevance(fold_item(item), terms), 0U);
}

} // namespace
} // namespace quv::core
