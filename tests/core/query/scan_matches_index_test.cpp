// Until its index is built, a catalog answers queries by reading its items;
// those answers must be the ones the index gives. Compared over the
// compiled-in catalog, with one staff pick added, for a table of queries.

#include <gtest/gtest.h>

#include "core/builtin_catalog/builtin_catalog.h"
#include "core/query/query.h"
#include "core/support/catalog_pages.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::page_ids;

// The compiled-in catalog with its recipes and, in front, a staff pick whose
// texts alone hold the word "zeytinlik", and items whose texts fold in ways a
// shortcut for plain ASCII could get wrong.
Catalog compiled_in_with_a_pick()
{
    auto read = read_builtin_catalog();
    EXPECT_TRUE(read) << (read ? "" : read.error());
    if (!read)
        return {};
    Item pick = read->items.at(10);
    pick.id = "quv-pick:olive";
    PickInfo info;
    info.id = "olive";
    info.summary = { "Groves and presses", "Bahçeler" };
    info.pitch = { "Pitch", "Zeytinlik düzeni" };
    info.about.tr.what = "Hasat";
    pick.pick = info;
    read->items.insert(read->items.begin(), std::move(pick));
    auto folding = [&](std::string id, std::string name, std::string description) {
        Item made = read->items.at(20);
        made.id = std::move(id);
        made.name = std::move(name);
        made.description = std::move(description);
        read->items.push_back(std::move(made));
    };
    folding("skill:kelvin", "\xE2\x84\xAA" "elvin Units", "Converts TEMPERATURES");
    folding("skill:dotted", "GİT Hooks", "Yazılım aktarır");
    folding("skill:naive", "Naïvety Bayes", "A CAFÉ for Scripts—Reliable");
    return std::move(*read);
}

struct Catalogs {
    std::shared_ptr<const SharedCatalog> scanning;
    std::shared_ptr<const SharedCatalog> indexed;
    std::vector<std::string> favorites;
};

const Catalogs& catalogs()
{
    static const Catalogs made = [] {
        auto catalog = compiled_in_with_a_pick();
        Catalogs both { SharedCatalog::create(catalog), SharedCatalog::create(catalog), {} };
        static_cast<void>(both.indexed->index());
        const auto& items = catalog.items;
        if (items.size() > 5000)
            both.favorites = { items[0].id, items[3].id, items[700].id, items[4999].id, "mcp:not-there" };
        return both;
    }();
    return made;
}

struct QueryCase {
    std::string name;
    Query query;
    // Whether the catalog holds matches; guards against a table of queries
    // that both ways answer with nothing.
    bool matches { true };
};

void PrintTo(const QueryCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class ScanMatchesIndex : public ::testing::TestWithParam<QueryCase> { };

TEST_P(ScanMatchesIndex, gives_the_answers_of_the_index)
{
    const auto& both = catalogs();
    ASSERT_NE(both.indexed->built_index(), nullptr);
    // The first page, the second and the last.
    for (std::uint64_t page : { std::uint64_t(0), std::uint64_t(1), std::uint64_t(1) << 40 }) {
        auto query = GetParam().query;
        query.page = page;
        query.page_size = 100;
        auto scanned = run_query(*both.scanning, both.favorites, query);
        auto indexed = run_query(*both.indexed, both.favorites, query);
        SCOPED_TRACE(page);
        EXPECT_EQ(scanned.total, indexed.total);
        EXPECT_EQ(scanned.page, indexed.page);
        EXPECT_EQ(page_ids(scanned), page_ids(indexed));
        EXPECT_EQ(indexed.total != 0, GetParam().matches);
    }
    // Nothing built the scanning catalog's index on the way.
    EXPECT_EQ(both.scanning->built_index(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Queries, ScanMatchesIndex,
    ::testing::Values(QueryCase { "browse", {} },
        QueryCase { "short_word", { .search = "git" } },
        QueryCase { "short_word_upper_case", { .search = "PDF" } },
        QueryCase { "word_longer_than_the_lookup", { .search = "kubernetes" } },
        QueryCase { "two_words", { .search = "web search" } },
        QueryCase { "turkish_capitals", { .search = "TASARIMI" } },
        QueryCase { "dotless_i", { .search = "çıkarır" } },
        QueryCase { "long_turkish_word", { .search = "DOSYALARINDAN" } },
        QueryCase { "term_overlapping_itself", { .search = "ana" } },
        QueryCase { "term_with_punctuation", { .search = "c++" } },
        QueryCase { "repeated_term", { .search = "git git" } },
        QueryCase { "pick_text_only", { .search = "zeytinlik" } },
        QueryCase { "kelvin_sign", { .search = "kelvin" } },
        QueryCase { "kelvin_sign_searched", { .search = "\xE2\x84\xAA" "ELVIN" } },
        QueryCase { "dotted_capital_i", { .search = "git hooks" } },
        QueryCase { "dotless_i_searched_as_plain_i", { .search = "yazilim" } },
        QueryCase { "accented_capitals", { .search = "café" } },
        QueryCase { "term_spanning_non_ascii", { .search = "naïve" } },
        QueryCase { "inside_a_word_with_non_ascii", { .search = "vety bayes" }, false },
        QueryCase { "after_a_dash_outside_ascii", { .search = "reliable" } },
        QueryCase { "mixed_case", { .search = "TeMpErAtUrEs" } },
        QueryCase { "no_such_word", { .search = "qqqxqqq" }, false },
        QueryCase { "sorted_by_name", { .sort = "name" } },
        QueryCase { "sorted_by_author", { .sort = "author" } },
        QueryCase { "sorted_by_stars", { .sort = "stars" } },
        QueryCase { "word_sorted_by_stars", { .search = "data", .sort = "stars" } },
        QueryCase { "unknown_sort", { .search = "server", .sort = "Name" } },
        QueryCase { "kind", { .kind = "mcp" } },
        QueryCase { "category_and_word", { .search = "api", .category = "veri" } },
        QueryCase { "tag", { .tag = "npm" } },
        QueryCase { "only_ready", { .search = "tool", .only_ready = true } },
        QueryCase { "favorites", { .favorites_only = true } },
        QueryCase { "favorites_sorted_by_name", { .favorites_only = true, .sort = "name" } }),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::core
