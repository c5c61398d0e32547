// The query keeps precomputed folds, orders and byte-pair signatures for
// speed; this compares it with a plain reading of the rules, which folds and
// sorts on every call, over random catalogs and queries.

#include <map>
#include <random>

#include <gtest/gtest.h>

#include "core/query/editorial.h"
#include "core/query/query.h"
#include "core/query/search_text.h"
#include "core/support/catalog_items.h"
#include "core/support/catalog_pages.h"

namespace quv::core {
namespace {

// Chosen to collide: the same word in different cases, dotted and dotless i, words joined by
// hyphen or underscore, and "xpdf", which contains "pdf" but not at a word start.
constexpr std::array<std::string_view, 14> words = { "pdf", "PDF-Tools", "data", "İstanbul", "ıstanbul",
    "review", "code-review", "a", "xpdf", "DATA_lake", "çizim", "ağ", "kod", "sql" };

// Adds up the best points of each term, and gives 0 as soon as one term matches nowhere. For an
// item named "pdf-tools" with the tag "sql", the terms "pdf" and "sql" give 70 + 20 = 90.
std::uint32_t plain_relevance(const Item& item, const std::vector<std::string>& terms)
{
    if (terms.empty())
        return 0;
    auto name = fold_for_search(item.name);
    // The space makes the author begin a word of its own; joined directly, "acme/docs" and "zed"
    // would hide the start of "zed".
    auto repo_author = fold_for_search(item.repo + " " + item.author);
    auto details = fold_for_search(
        item.description + " " + std::string(editorial_summary(item.repo, item.name).value_or("")));
    std::uint32_t score = 0;
    for (const auto& term : terms) {
        std::uint32_t points = 0;
        // Ordered from the strongest match to the weakest, and the first one that holds wins, so a
        // term scores once even if it stands in the name, a tag and the description.
        if (name == term)
            points = 100;
        else if (name.starts_with(term))
            points = 70;
        else if (word_start_match(name, term))
            points = 50;
        else if (word_start_match(repo_author, term))
            points = 30;
        else if (std::ranges::any_of(
                     item.tags, [&](std::string_view tag) { return word_start_match(fold_for_search(tag), term); }))
            points = 20;
        else if (word_start_match(details, term))
            points = 8;
        if (points == 0)
            return 0;
        score += points;
    }
    return score;
}

// Filters first, then sorts, and returns all ids without paging. Ids come out in catalog order
// wherever the chosen order leaves a tie.
std::vector<std::string> plain_query(
    const Catalog& catalog, const std::vector<std::string>& favorites, const Query& query)
{
    auto terms = search_terms(query.search);
    std::vector<std::pair<const Item*, std::uint32_t>> kept;
    for (const auto& item : catalog.items) {
        if (!query.kind.empty() && query.kind != "all" && item.type != query.kind)
            continue;
        if (!query.category.empty() && item.category != query.category)
            continue;
        // Tags and categories are compared exactly, without folding, unlike the search terms.
        if (!query.tag.empty() && std::ranges::find(item.tags, query.tag) == item.tags.end())
            continue;
        if (query.only_ready && !item.install)
            continue;
        if (query.favorites_only && std::ranges::find(favorites, item.id) == favorites.end())
            continue;
        auto score = plain_relevance(item, terms);
        // Without terms every score is 0, so a score of 0 rules an item out only when something
        // was searched for.
        if (!terms.empty() && score == 0)
            continue;
        kept.emplace_back(&item, score);
    }
    // The sort must be stable: names repeat often in the random catalogs, and an unstable sort
    // would order equal items differently from run_query.
    auto by = [&](auto less) {
        std::ranges::stable_sort(kept, [&](auto& a, auto& b) { return less(*a.first, *b.first); });
    };
    if (query.sort == "name") {
        by([](const Item& a, const Item& b) { return a.name < b.name; });
    } else if (query.sort == "author") {
        by([](const Item& a, const Item& b) {
            return std::tie(a.author, a.name) < std::tie(b.author, b.name);
        });
    } else if (query.sort == "stars") {
        by([](const Item& a, const Item& b) {
            return a.stars != b.stars ? a.stars > b.stars : a.name < b.name;
        });
    } else if (!terms.empty()) {
        // Reached for any sort not named above, which includes "recommended" and "Name" with its
        // capital. With terms the score decides the order.
        std::ranges::stable_sort(kept, [](auto& a, auto& b) { return a.second > b.second; });
    } else {
        // Without terms the groups take turns: seen counts how many items of a group came before,
        // and that number is the item's layer. Kept items of repos A, A, B get layers 0, 1, 0 and
        // come out as the first A, B, then the second A.
        std::map<std::string, int> seen;
        std::vector<std::pair<int, size_t>> layered;
        for (size_t i = 0; i < kept.size(); ++i) {
            const auto& item = *kept[i].first;
            // The prefixes keep an author apart from a repo of the same text. Case counts, so
            // "acme/docs" and "Acme/Docs" are two groups.
            layered.emplace_back(
                seen[item.repo.empty() ? "author:" + item.author : "repo:" + item.repo]++, i);
        }
        std::ranges::stable_sort(layered, [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<std::pair<const Item*, std::uint32_t>> ordered;
        for (auto [layer, i] : layered)
            ordered.push_back(kept[i]);
        kept = ordered;
    }
    std::vector<std::string> ids;
    for (auto& [item, score] : kept)
        ids.push_back(item->id);
    return ids;
}

TEST(QueryReference, gives_the_same_answers_as_the_plain_rules)
{
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(7);
    auto pick = [&](auto& list) -> const auto&
    {
        // The list must not be empty, as the remainder by 0 is undefined.
        return list[random() % list.size()];
    };
    auto text = [&](int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += std::string(i ? " " : "") + std::string(pick(words));
        return out;
    };
    const std::array<std::string, 4> repos = { "", "acme/docs", "Acme/Docs", "anthropics/skills" };
    const std::array<std::string, 3> authors = { "acme", "", "zed" };
    const std::array<std::string, 3> categories = { "", "kod", "veri" };
    const std::array<std::string, 6> sorts = { "", "name", "stars", "author", "recommended", "Name" };
    const std::array<std::string, 4> kinds = { "", "all", "skill", "mcp" };

    for (int round = 0; round < 20; ++round) {
        std::vector<Item> items;
        for (int i = 0; i < 300; ++i) {
            // About a quarter of the items are named exactly "pdf", which makes full name matches
            // and ties between equal names common.
            auto item = quv::testing::item("id" + std::to_string(i),
                random() % 4 ? text(1 + random() % 2) : "pdf", random() % 2 ? "skill" : "mcp");
            item.repo = pick(repos);
            item.author = pick(authors);
            item.description = text(random() % 8);
            // The bound is drawn anew before each turn, and at t = 2 it can no longer be greater,
            // so an item gets at most two random tags.
            for (unsigned t = 0; t < random() % 3; ++t)
                item.tags.push_back(std::string(pick(words)));
            item.category = pick(categories);
            if (random() % 3)
                item.stars = random() % 5;
            if (random() % 2)
                item.install = nlohmann::json::object();
            items.push_back(item);
        }
        auto catalog = SharedCatalog::create(quv::testing::catalog_of(items));
        // Every other round a thread of its own builds the index once the
        // first query asks for it, so that the queries meet no index, one
        // under way and a built one, as after start-up; the other rounds
        // read the items alone.
        util::sync::BackgroundWork building;
        if (round % 2) {
            ASSERT_TRUE(build_index_in_background(catalog, building));
        }
        std::vector<std::string> favorites = { "id1", "id7", "id9", "id200" };
        for (int q = 0; q < 60; ++q) {
            Query query;
            // Five in nine searches come out empty, a third outright and a third of the rest from
            // text(0), so the orders without terms are tested about as often as the scores.
            query.search = random() % 3 ? text(random() % 3) : "";
            query.kind = pick(kinds);
            query.category = random() % 4 ? "" : pick(categories);
            query.tag = random() % 6 ? "" : std::string(pick(words));
            query.only_ready = random() % 5 == 0;
            query.favorites_only = random() % 8 == 0;
            query.sort = pick(sorts);
            query.page_size = 1000;
            auto expected = plain_query(catalog->catalog(), favorites, query);
            // The empty fourth value belongs to a member that plain_query does not read. The
            // values go by position, so they must follow the order of Query's members.
            auto page = run_query(*catalog, favorites,
                { query.search, query.kind, query.category, "", query.tag, query.only_ready,
                    query.favorites_only, query.sort, 0, 100 });
            auto got = quv::testing::page_ids(page);
            // run_query returns a page of at most 100 ids while plain_query returns them all, so
            // the list is cut before comparing.
            expected.resize(std::min<size_t>(expected.size(), 100));
            ASSERT_EQ(got, expected) << "search '" << query.search << "' sort '" << query.sort << "'";
            // The total covers all matches, not just the page. expected has been cut by now, so
            // the plain query runs again.
            ASSERT_EQ(page.total, plain_query(catalog->catalog(), favorites, query).size());
        }
    }
}

} // namespace
} // namespace quv::core
