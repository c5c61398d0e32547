/*
 * Works out orders as lists of item positions, so a sort moves 32-bit numbers rather than whole
 * items, and gives each item's source a dense number. Both jobs depend on the given span alone and
 * keep nothing between calls. The author and stars orders fall back to the name, and what is still
 * equal is settled by position.
 */
#include "core/query/catalog_orders.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace quv::core {

namespace {

template<typename Less> CatalogOrder stable_order(std::span<const Item> items, Less less)
{
    CatalogOrder order(items.size());
    // The stable sort leaves equal items in catalog order only because the positions start out
    // ascending.
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(
        order, [&](std::uint32_t a, std::uint32_t b) { return less(items[a], items[b]); });
    return order;
}

} // namespace

std::optional<CatalogSort> catalog_sort(std::string_view sort)
{
    if (sort == "name")
        return CatalogSort::name;
    if (sort == "author")
        return CatalogSort::author;
    if (sort == "stars")
        return CatalogSort::stars;
    return std::nullopt;
}

CatalogOrder sorted_order(std::span<const Item> items, CatalogSort sort)
{
    switch (sort) {
    case CatalogSort::name:
        return stable_order(items, [](const Item& a, const Item& b) { return a.name < b.name; });
    case CatalogSort::author:
        return stable_order(items, [](const Item& a, const Item& b) {
            if (a.author != b.author)
                return a.author < b.author;
            return a.name < b.name;
        });
    case CatalogSort::stars:
        // Items without stars rank below every item with stars, 0 included.
        return stable_order(items, [](const Item& a, const Item& b) {
            if (a.stars != b.stars)
                return a.stars > b.stars;
            return a.name < b.name;
        });
    }
    return {};
}

SourceGroups source_groups(std::span<const Item> items)
{
    SourceGroups groups;
    std::unordered_map<std::string_view, std::uint32_t> repos;
    std::unordered_map<std::string_view, std::uint32_t> authors;
    groups.of_item.reserve(items.size());
    for (const auto& item : items) {
        // Separate maps keep a repository apart from an author spelled the same, while both draw
        // on one counter.
        auto& numbers = item.repo.empty() ? authors : repos;
        // Only a new text takes the current count: repositories a, b, a get 0, 1, 0 and a count of
        // 2. Every number therefore stays below the count, which interleave_by_source uses as its
        // array size.
        auto [found, added] = numbers.try_emplace(item.repo.empty() ? item.author : item.repo, groups.count);
        if (added)
            ++groups.count;
        groups.of_item.push_back(found->second);
    }
    return groups;
}

} // namespace quv::core
