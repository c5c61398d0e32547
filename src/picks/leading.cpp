/*
 * Filters and ranks picks for a query, then joins them to a page of results. The list that leading
 * returns is what put_first and same_item expect as their leading span. Both find and leading pass
 * over items without a well-formed slug, and no state is kept between calls.
 */
#include <algorithm>

#include "core/query/relevance.h"
#include "core/query/search_text.h"
#include "picks/picks.h"

namespace quv::picks {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::ranges::equal(a, b, {}, lower, lower);
}

} // namespace

const core::Item* find(std::span<const core::Item> items, std::string_view key)
{
    // A slug cannot contain a colon, so removing "p:" never cuts into a plain slug.
    if (key.starts_with("p:"))
        key.remove_prefix(2);
    // A malformed item gives an empty optional, which equals no key, not even an empty one. The
    // result points into the caller's span.
    for (const auto& item : items)
        if (well_formed_slug(item) == key)
            return &item;
    return nullptr;
}

std::vector<core::Item> leading(const core::Query& query, std::span<const core::Item> items)
{
    auto terms = core::search_terms(query.search);
    if (terms.empty() && !query.sort.empty() && query.sort != "recommended")
        return {};
    bool by_kind = query.kind == "mcp" || query.kind == "skill";
    bool by_category = !query.category.empty();
    struct Scored {
        std::uint32_t score;
        const core::Item* item;
    };
    std::vector<Scored> scored;
    for (const auto& item : items) {
        if (!well_formed_slug(item) || (by_kind && item.type != query.kind)
            || (by_category && item.category != query.category))
            continue;
        // Without search terms each item scores 1, so the stable sort keeps list order; with
        // terms, a score of 0 drops the item.
        std::uint32_t score = terms.empty() ? 1 : core::relevance(item, terms);
        if (score > 0)
            scored.push_back({ score, &item });
    }
    std::ranges::stable_sort(scored, std::ranges::greater {}, &Scored::score);
    std::vector<core::Item> picks;
    picks.reserve(scored.size());
    for (const auto& entry : scored)
        picks.push_back(*entry.item);
    return picks;
}

bool same_item(std::span<const core::Item> leading, const core::Item& item)
{
    return std::ranges::any_of(leading, [&](const core::Item& pick) {
        return pick.id == item.id
            || (equal_ignoring_ascii_case(pick.repo, item.repo)
                && equal_ignoring_ascii_case(pick.name, item.name));
    });
}

std::vector<core::Item> put_first(
    std::uint64_t page, std::span<const core::Item> leading, std::vector<core::Item> page_items)
{
    if (page != 0 || leading.empty())
        return page_items;
    // The page may grow: 3 picks and 20 items with one duplicate give 22.
    std::vector<core::Item> answer(leading.begin(), leading.end());
    for (auto& item : page_items)
        if (!same_item(leading, item))
            answer.push_back(std::move(item));
    return answer;
}

} // namespace quv::picks
