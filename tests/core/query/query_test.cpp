/*
 * Runs queries against small catalogs built in memory and checks which ids come back, in what
 * order and with which paging numbers. The fixture holds the two inputs beside the query, a
 * catalog and a list of favorite ids, and reads both at the moment a query runs, so a test has to
 * fill them first. The last tests leave the fixture aside and cover the JSON edges: how a query is
 * read from an object or an array, which error texts bad input gives, and which page members are
 * written.
 */
#include "core/query/query.h"

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/catalog_pages.h"
#include "support/result_assertions.h"
#include "util/json/read.h"

namespace quv::core {
namespace {

using quv::testing::catalog_of;
using quv::testing::item;
using quv::testing::page_ids;

Item with_repo(std::string id, std::string repo, std::string author = "someone")
{
    // The id serves as the name too, so it is copied twice. Moving it into one of the two
    // arguments could leave the other empty.
    auto made = item(id, id);
    made.repo = std::move(repo);
    made.author = std::move(author);
    return made;
}

// Takes the name apart from the id, so that a tie on stars can be settled by name while the ids
// still tell the items apart. An unset count is not the same as 0.
Item with_stars(std::string id, std::string name, std::optional<std::uint64_t> stars)
{
    auto made = item(std::move(id), std::move(name));
    made.stars = stars;
    return made;
}

class RunQuery : public ::testing::Test {
protected:
    CatalogPage run(const Query& query) const { return run_query(*catalog, favorites, query); }
    void use(std::vector<Item> items) { catalog = SharedCatalog::create(catalog_of(std::move(items))); }

    // Starts as an empty catalog rather than a null pointer, because run() dereferences it without
    // a check.
    std::shared_ptr<const SharedCatalog> catalog = SharedCatalog::create(catalog_of({}));
    std::vector<std::string> favorites;
};

// A page size left at its default is raised to 1, and one of 500 is cut to 100. The page reports
// the size that was used, not the one asked for, while the total still counts all 150 matches.
TEST_F(RunQuery, an_empty_query_gives_one_item_and_page_size_is_capped)
{
    std::vector<Item> items;
    for (int i = 0; i < 150; ++i)
        items.push_back(with_repo("i" + std::to_string(i), "r/" + std::to_string(i)));
    use(items);
    auto first = run({});
    EXPECT_EQ(page_ids(first), std::vector<std::string> { "i0" });
    EXPECT_EQ(first.total, 150u);
    EXPECT_EQ(first.page_size, 1u);
    auto big = run({ .page_size = 500 });
    EXPECT_EQ(big.items.size(), 100u);
    EXPECT_EQ(big.page_size, 100u);
}

// Pages count from 0. Seven items at three a page fill pages 0 and 1 and leave i6 alone on page 2,
// so a request for page 5 is answered with page 2, and the result says so.
TEST_F(RunQuery, pages_are_clamped_to_the_last)
{
    std::vector<Item> items;
    for (int i = 0; i < 7; ++i)
        items.push_back(with_repo("i" + std::to_string(i), "r/" + std::to_string(i)));
    use(items);
    auto third = run({ .page = 2, .page_size = 3 });
    EXPECT_EQ(page_ids(third), std::vector<std::string> { "i6" });
    EXPECT_EQ(third.page, 2u);
    auto past = run({ .page = 5, .page_size = 3 });
    EXPECT_EQ(past.page, 2u);
    EXPECT_EQ(page_ids(past), std::vector<std::string> { "i6" });
}

// With nothing to show there is no last page to clamp to, so page 4 becomes page 0. The requested
// page size of 20 is still reported.
TEST_F(RunQuery, no_match_is_an_empty_first_page)
{
    use({ item("a", "alpha") });
    auto page = run({ .search = "zzz", .page = 4, .page_size = 20 });
    EXPECT_TRUE(page.items.empty());
    EXPECT_EQ(page.total, 0u);
    EXPECT_EQ(page.page, 0u);
    EXPECT_EQ(page.page_size, 20u);
}

// An empty kind and "all" both switch the filter off. Any other value is compared as it stands, so
// "Skill" finds nothing although "skill" does.
TEST_F(RunQuery, filters_by_kind_exactly)
{
    use({ item("s", "s", "skill"), item("m", "m", "mcp"), item("o", "o", "other") });
    struct Case {
        std::string kind;
        std::vector<std::string> expected;
    };
    for (const auto& c :
        { Case { "", { "s", "m", "o" } }, Case { "all", { "s", "m", "o" } }, Case { "skill", { "s" } },
            Case { "mcp", { "m" } }, Case { "other", { "o" } }, Case { "Skill", {} } }) {
        auto page = run({ .kind = c.kind, .sort = "name", .page_size = 10 });
        auto got = page_ids(page);
        std::ranges::sort(got);
        // The loop variable is const, so the expected ids are copied before sorting. Both sides
        // are sorted because this test is about which items pass, not their order.
        auto expected = c.expected;
        std::ranges::sort(expected);
        EXPECT_EQ(got, expected) << c.kind;
    }
}

TEST_F(RunQuery, filters_by_category_author_tag_ready_and_favorites)
{
    auto a = item("a", "a");
    a.category = "kod";
    a.author = "acme";
    a.tags = { "pdf", "Docs" };
    // Having install data is what lets this item pass the only_ready filter below; the other item
    // is given none.
    a.install = nlohmann::json { { "kind", "mcp" } };
    auto b = item("b", "b");
    b.category = "veri";
    b.tags = { "docs" };
    use({ a, b });
    // The second id belongs to no item. It must simply add nothing to the result.
    favorites = { "b", "zzz" };
    EXPECT_EQ(page_ids(run({ .category = "kod", .page_size = 10 })), std::vector<std::string> { "a" });
    EXPECT_EQ(page_ids(run({ .category = "Kod", .page_size = 10 })), std::vector<std::string> {});
    EXPECT_EQ(page_ids(run({ .author = "acme", .page_size = 10 })), std::vector<std::string> { "a" });
    // Tags are compared with their case: the first item has "Docs", so "docs" finds the second one
    // alone.
    EXPECT_EQ(page_ids(run({ .tag = "docs", .page_size = 10 })), std::vector<std::string> { "b" });
    EXPECT_EQ(page_ids(run({ .only_ready = true, .page_size = 10 })), std::vector<std::string> { "a" });
    EXPECT_EQ(page_ids(run({ .favorites_only = true, .page_size = 10 })), std::vector<std::string> { "b" });
}

// Items are dealt out in rounds, one from each group, with groups in order of first appearance.
// The groups here are o/a (A1, A2, A3), o/b (B1, B2) and, as C1 has no repository, its author c.
// The rounds are A1 B1 C1, then A2 B2, then A3.
TEST_F(RunQuery, default_order_interleaves_repositories_and_authors)
{
    use({ with_repo("A1", "o/a"), with_repo("A2", "o/a"), with_repo("B1", "o/b"), with_repo("A3", "o/a"),
        with_repo("C1", "", "c"), with_repo("B2", "o/b") });
    auto page = run({ .sort = "recommended", .page_size = 10 });
    EXPECT_EQ(page_ids(page), (std::vector<std::string> { "A1", "B1", "C1", "A2", "B2", "A3" }));
}

TEST_F(RunQuery, a_repository_and_an_author_of_the_same_name_are_different_groups)
{
    use({ with_repo("R1", "x"), with_repo("U1", "", "x"), with_repo("R2", "x") });
    EXPECT_EQ(page_ids(run({ .page_size = 10 })), (std::vector<std::string> { "R1", "U1", "R2" }));
}

// The catalog order works against the expected one: the item without stars comes first and ten-z
// stands before ten-a. A count of 0 still ranks above no count.
TEST_F(RunQuery, sorts_by_stars_with_none_last_and_ties_by_name)
{
    use({ with_stars("none", "a", std::nullopt), with_stars("zero", "b", 0), with_stars("ten-z", "z", 10),
        with_stars("ten-a", "a", 10) });
    EXPECT_EQ(page_ids(run({ .sort = "stars", .page_size = 10 })),
        (std::vector<std::string> { "ten-a", "ten-z", "zero", "none" }));
}

// Upper case sorts before lower case because bytes are compared: "Z" is 0x5A and "a" is 0x61.
// Under the author sort, the two items by "b" fall back to the same byte order of names.
TEST_F(RunQuery, sorts_by_name_and_author_byte_wise)
{
    auto alpha = item("alpha", "alpha");
    alpha.author = "b";
    auto zeta = item("Zeta", "Zeta");
    zeta.author = "b";
    auto other = item("other", "m");
    other.author = "a";
    use({ alpha, zeta, other });
    EXPECT_EQ(page_ids(run({ .sort = "name", .page_size = 10 })),
        (std::vector<std::string> { "Zeta", "alpha", "other" }));
    EXPECT_EQ(page_ids(run({ .sort = "author", .page_size = 10 })),
        (std::vector<std::string> { "other", "Zeta", "alpha" }));
}

// The exact name leads, the two names that start with the term follow in catalog order, and the
// item with the term in its description comes last although the catalog lists it first. The item
// that does not match is left out of the total too.
TEST_F(RunQuery, search_orders_by_relevance_and_keeps_catalog_order_on_ties)
{
    auto described = item("described", "other");
    described.description = "a pdf helper";
    use({ described, item("first-prefix", "pdf-a"), item("exact", "pdf"), item("second-prefix", "pdf-b"),
        item("unrelated", "zip") });
    auto page = run({ .search = "PDF", .page_size = 10 });
    EXPECT_EQ(
        page_ids(page), (std::vector<std::string> { "exact", "first-prefix", "second-prefix", "described" }));
    EXPECT_EQ(page.total, 4u);
}

// By relevance the two prefix matches would tie and keep catalog order, b before a. The name sort
// puts a first.
TEST_F(RunQuery, an_explicit_sort_applies_to_search_results)
{
    use({ item("b", "pdf-b"), item("exact", "pdf"), item("a", "pdf-a") });
    EXPECT_EQ(page_ids(run({ .search = "pdf", .sort = "name", .page_size = 10 })),
        (std::vector<std::string> { "exact", "a", "b" }));
}

TEST_F(RunQuery, search_for_turkish_i_forms)
{
    use({ item("guide", "İstanbul Guide"), item("map", "ıstanbul-map"), item("plain", "istanbul") });
    EXPECT_EQ(run({ .search = "istanbul", .page_size = 10 }).total, 3u);
    // All three names match, and a page of one shows the best. The plain name equals the folded
    // search, so it beats the two that merely start with it, though it is last in the catalog.
    EXPECT_EQ(page_ids(run({ .search = "İSTANBUL", .page_size = 1 })), std::vector<std::string> { "plain" });
}

TEST(QueryReader, reads_objects_and_short_arrays)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto query,
        util::json::read_text<Query>(R"({"search":"pdf","onlyReady":true,"pageSize":24,"extra":1})"));
    EXPECT_EQ(query.search, "pdf");
    EXPECT_TRUE(query.only_ready);
    EXPECT_EQ(query.page_size, 24u);
    // Array elements fill the members by position, the second being the kind. Members past the end
    // of the array keep their defaults, so the page size stays 0 here.
    QUV_ASSERT_OK_AND_ASSIGN(auto short_array, util::json::read_text<Query>(R"(["x","mcp"])"));
    EXPECT_EQ(short_array.kind, "mcp");
    EXPECT_EQ(short_array.page_size, 0u);
}

// The texts are compared whole, position included. The column is that of the last character of the
// offending value: in the first case the digit of -1 is the tenth character, and in the second the
// closing quote of "yes" is the eighteenth.
TEST(QueryReader, refuses_bad_arguments)
{
    QUV_ASSERT_ERROR(util::json::read_text<Query>(R"({"page":-1})"),
        "invalid value: integer `-1`, expected u64 at line 1 column 10");
    QUV_ASSERT_ERROR(util::json::read_text<Query>(R"({"onlyReady":"yes"})"),
        "invalid type: string \"yes\", expected a boolean at line 1 column 18");
    QUV_ASSERT_ERROR(util::json::read_text<Query>("3"),
        "invalid type: integer `3`, expected struct Query at line 1 column 1");
    // Eleven elements are one more than a query has members. With positions hidden, the message
    // ends without a line and column.
    auto long_array = util::json::read_text<Query>(
        R"(["","","","","",false,false,"",0,0,0])", util::json::Positions::hidden);
    ASSERT_FALSE(long_array.has_value());
    EXPECT_EQ(long_array.error(), "invalid length 11, expected fewer elements in array");
}

TEST(CatalogPageWriter, leaves_out_unset_members)
{
    CatalogPage page;
    page.total = 3;
    page.page_size = 1;
    EXPECT_EQ(util::json::write_text(page), R"({"items":[],"total":3,"page":0,"pageSize":1})");
    page.origin = "local";
    // A member that is set to false is still written; being unset is what leaves it out. The
    // output order is fixed and does not follow the order of assignment, as hasMore comes before
    // origin.
    page.has_more = false;
    EXPECT_EQ(util::json::write_text(page),
        R"({"items":[],"total":3,"page":0,"pageSize":1,"hasMore":false,"origin":"local"})");
}

} // namespace
} // namespace quv::core
