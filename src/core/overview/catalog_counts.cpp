#include "core/overview/catalog_counts.h"

#include <algorithm>
#include <unordered_map>

namespace quv::core {

namespace {

bool ranks_before(const TextCount& a, const TextCount& b)
{
    if (a.second != b.second)
        return a.second > b.second;
    return a.first < b.first;
}

// Keyed by views into the items, which outlive the counting. The items of one
// source mostly come one after another, so a text equal to the last one
// counted is counted without hashing it.
class Tally {
public:
    explicit Tally(std::size_t expected_texts = 0) { m_counts.reserve(expected_texts); }

    void count(std::string_view text)
    {
        if (m_last == nullptr || m_last->first != text)
            m_last = &*m_counts.try_emplace(text, 0).first;
        ++m_last->second;
    }

    // Only the texts kept, and the first left out, are sorted.
    [[nodiscard]] CountList most(std::size_t kept) const
    {
        CountList list;
        list.most.assign(m_counts.begin(), m_counts.end());
        if (list.most.empty())
            return list;
        auto sorted = std::min(kept, list.most.size() - 1) + 1;
        std::ranges::partial_sort(list.most, list.most.begin() + std::ptrdiff_t(sorted), ranks_before);
        if (kept < list.most.size()) {
            list.unlisted_at_most = list.most[kept].second;
            list.most.resize(kept);
        }
        return list;
    }

private:
    std::unordered_map<std::string_view, std::uint64_t> m_counts;
    // The map's elements stay where they are when it grows.
    std::unordered_map<std::string_view, std::uint64_t>::value_type* m_last { nullptr };
};

} // namespace

CatalogCounts count_items(std::span<const Item> items, const CountLimits& limits)
{
    CatalogCounts counts;
    counts.items = items.size();
    // Most authors have one or two items.
    Tally authors(items.size() / 2);
    Tally tags;
    Tally categories;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const auto& item = items[position];
        authors.count(item.author);
        for (const auto& tag : item.tags)
            tags.count(tag);
        if (!item.category.empty())
            categories.count(item.category);
        counts.skills += item.type == "skill";
        counts.mcp += item.type == "mcp";
        counts.installable += item.install.has_value() && !item.install.is_null();
        if (item.featured && counts.featured.size() < limits.featured)
            counts.featured.push_back(std::uint32_t(position));
    }
    counts.authors = authors.most(limits.authors);
    counts.tags = tags.most(limits.tags);
    counts.categories = categories.most(every_text);
    return counts;
}

std::optional<std::vector<TextCount>> most_frequent_of(
    const CountList& front, const CountList& back, std::size_t limit)
{
    std::unordered_map<std::string_view, std::uint64_t> in_front(front.most.begin(), front.most.end());
    // Every text `back` lists, with what `front` adds: these counts are exact.
    std::vector<TextCount> merged = back.most;
    for (auto& [text, count] : merged)
        if (auto added = in_front.find(text); added != in_front.end()) {
            count += added->second;
            in_front.erase(added);
        }
    // What is left of `front` is unlisted in `back`: exact when `back` lists
    // everything, else known only up to what `back` leaves out.
    for (const auto& entry : in_front)
        merged.push_back(entry);
    auto kept = std::min(limit, merged.size());
    std::ranges::partial_sort(merged, merged.begin() + std::ptrdiff_t(kept), ranks_before);
    merged.resize(kept);
    if (back.unlisted_at_most == 0)
        return merged;
    // A text unlisted in both ranks behind every kept one, which `back`
    // listed with at least as much and, at equal counts, a smaller text;
    // one of `front`'s might not.
    if (merged.size() < limit)
        return std::nullopt;
    for (const auto& [text, count] : in_front)
        if (!ranks_before(merged.back(), { text, count + back.unlisted_at_most }))
            return std::nullopt;
    return merged;
}

} // namespace quv::core
