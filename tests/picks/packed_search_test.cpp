// The application's catalog is the shipped staff picks in front of the
// compiled-in catalog, whose word starts the build has packed. Its answers
// must be the same whether they come from the packed entries (before the
// index exists), from an index that views them, or from the items alone.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/query/query.h"
#include "core/support/catalog_pages.h"
#include "picks/picks.h"
#include "support/result_assertions.h"

namespace quv::picks {
namespace {

using core::Query;
using core::SharedCatalog;
using quv::testing::page_ids;

// The same catalog four times, differing in what may answer a query. The pointers stay null when
// the catalog could not be built.
struct Catalogs {
    // Without the packed part, and never indexed: the items alone.
    std::shared_ptr<const SharedCatalog> scanning;
    // With it, not indexed: the packed entries answer.
    std::shared_ptr<const SharedCatalog> packed;
    // With both: the index is built on top of the packed part.
    std::shared_ptr<const SharedCatalog> indexed_with_packed;
    // With an index built from the items, without the packed part.
    std::shared_ptr<const SharedCatalog> indexed;
    std::vector<std::string> favorites;
};

// Made on first use and shared by all the cases, since merging and indexing the catalog for each
// query would be repeated work. A failure is reported by the first case that gets here; later ones
// receive the same object with null pointers.
const Catalogs& catalogs()
{
    static const Catalogs made = [] {
        Catalogs all;
        auto picks = bundled();
        // The empty list merely keeps this call possible when the picks failed to load. The next
        // line reports that failure.
        auto catalog = builtin_catalog_with(picks ? *picks : std::vector<core::Item> {});
        EXPECT_TRUE(picks && catalog);
        // A fatal assertion cannot be used in a function that returns a value, so failures are
        // recorded above and the half-filled object is returned by hand.
        if (!picks || !catalog)
            return all;
        auto part = core::builtin_packed_part(*catalog);
        EXPECT_TRUE(part) << (part ? "" : part.error());
        if (!part)
            return all;
        // The packed entries cover the compiled-in items, which begin right after the picks. With
        // any other start, each packed hit would point at the wrong item.
        EXPECT_EQ(part->first, picks->size());
        all.scanning = SharedCatalog::create(*catalog);
        all.packed = SharedCatalog::create(*catalog, *part);
        all.indexed_with_packed = SharedCatalog::create(*catalog, *part);
        all.indexed = SharedCatalog::create(*catalog);
        // Called for its effect: the first call builds the index. The other two catalogs must
        // never get this call, or they would no longer test their own way of answering.
        static_cast<void>(all.indexed_with_packed->index());
        static_cast<void>(all.indexed->index());
        const auto& items = catalog->items;
        // Position 0 is a staff pick, as the picks lead. The last id exists nowhere and must not
        // disturb the favorites filter. Position 4999 needs a catalog of at least 5000 items.
        all.favorites = { items[0].id, items[3].id, items[700].id, items[4999].id, "mcp:not-there" };
        return all;
    }();
    return made;
}

struct QueryCase {
    std::string name;
    Query query;
    // Whether a staff pick is among the first hundred answers.
    bool finds_a_pick { false };
    // False for a query that must find nothing. It keeps a case from passing just because all the
    // catalogs agree on an empty answer.
    bool matches { true };
};

void PrintTo(const QueryCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class PackedSearch : public ::testing::TestWithParam<QueryCase> { };

TEST_P(PackedSearch, answers_as_the_items_and_the_index_do)
{
    const auto& all = catalogs();
    // Null when catalogs() gave up early; going on would dereference it.
    ASSERT_NE(all.packed, nullptr);
    ASSERT_NE(all.packed->packed_word_starts(), nullptr);
    // The first page, the second and the last.
    for (std::uint64_t page : { std::uint64_t(0), std::uint64_t(1), std::uint64_t(1) << 40 }) {
        SCOPED_TRACE(page);
        auto query = GetParam().query;
        query.page = page;
        query.page_size = 100;
        // The plain scan over the items is the reference, and the three faster ways are measured
        // against it.
        auto expected = run_query(*all.scanning, all.favorites, query);
        for (const auto* shared : { all.packed.get(), all.indexed_with_packed.get(), all.indexed.get() }) {
            auto answer = run_query(*shared, all.favorites, query);
            EXPECT_EQ(answer.total, expected.total);
            EXPECT_EQ(answer.page, expected.page);
            EXPECT_EQ(page_ids(answer), page_ids(expected));
        }
        // Checked for each page number, so a page past the end may not turn the total into zero.
        EXPECT_EQ(expected.total != 0, GetParam().matches);
        // finds_a_pick speaks of the first hundred answers, which is page zero at this page size.
        if (page == 0) {
            auto ids = page_ids(expected);
            auto is_pick = [](const std::string& id) { return id.starts_with("quv-pick:"); };
            EXPECT_EQ(std::ranges::any_of(ids, is_pick), GetParam().finds_a_pick);
        }
    }
    // Nothing built an index on the way.
    EXPECT_EQ(all.packed->built_index(), nullptr);
    EXPECT_EQ(all.scanning->built_index(), nullptr);
}

// The fields after the query are finds_a_pick and matches. The words differ in length, script,
// case and punctuation, and some queries add a sort or a filter. "ana" can overlap itself:
// "banana" holds it at positions 1 and 3. The function at the end turns each name into part of the
// test name, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Queries, PackedSearch,
    ::testing::Values(QueryCase { "short_word", { .search = "git" }, true },
        QueryCase { "short_word_upper_case", { .search = "PDF" }, true },
        QueryCase { "pick_name", { .search = "stripe" }, true },
        QueryCase { "pick_pitch_only", { .search = "sorguya" }, true },
        QueryCase { "turkish_pick_pitch", { .search = "Ajanınız" }, true },
        QueryCase { "two_short_words", { .search = "web search" }, true },
        QueryCase { "non_ascii_short", { .search = "ZÜRICH" } },
        QueryCase { "accented_word", { .search = "Pokémon" } },
        QueryCase { "cjk_word", { .search = "文件" } },
        QueryCase { "dotted_capital_i", { .search = "İSTANBUL" } },
        QueryCase { "word_longer_than_the_lookup", { .search = "kubernetes" } },
        QueryCase { "covered_and_not", { .search = "git kubernetes" } },
        QueryCase { "term_overlapping_itself", { .search = "ana" } },
        QueryCase { "term_with_punctuation", { .search = "c++" } },
        QueryCase { "no_such_word", { .search = "qqqxqqq" }, false, false },
        QueryCase { "browse", {}, true },
        QueryCase { "word_sorted_by_stars", { .search = "data", .sort = "stars" } },
        QueryCase { "word_sorted_by_name", { .search = "pdf", .sort = "name" }, true },
        QueryCase { "word_sorted_by_author", { .search = "mcp", .sort = "author" } },
        QueryCase { "word_and_kind", { .search = "server", .kind = "mcp" } },
        QueryCase { "word_and_category", { .search = "api", .category = "veri" } },
        QueryCase { "word_and_tag", { .search = "git", .tag = "npm" } },
        QueryCase { "word_ready_only", { .search = "tool", .only_ready = true } },
        QueryCase { "word_among_favorites", { .search = "skills", .favorites_only = true }, true }),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::picks
