#include "core/query/shared_catalog.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace quv::core {

namespace {

template<typename Less> CatalogOrder sorted_order(const std::vector<Item>& items, Less less)
{
    CatalogOrder order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(
        order, [&](std::uint32_t a, std::uint32_t b) { return less(items[a], items[b]); });
    return order;
}

void number_source_groups(const std::vector<Item>& items, CatalogIndex& index)
{
    std::unordered_map<std::string_view, std::uint32_t> repos;
    std::unordered_map<std::string_view, std::uint32_t> authors;
    index.source_group.reserve(items.size());
    for (const auto& item : items) {
        auto& groups = item.repo.empty() ? authors : repos;
        auto [found, added]
            = groups.try_emplace(item.repo.empty() ? item.author : item.repo, index.source_groups);
        if (added)
            ++index.source_groups;
        index.source_group.push_back(found->second);
    }
}

} // namespace

std::shared_ptr<const SharedCatalog> SharedCatalog::create(Catalog catalog)
{
    return std::make_shared<const SharedCatalog>(std::move(catalog));
}

SharedCatalog::SharedCatalog(Catalog catalog)
    : m_catalog(std::move(catalog))
{
}

const CatalogIndex& SharedCatalog::index() const
{
    std::call_once(m_index_once, [this] {
        const auto& items = m_catalog.items;
        m_index.folded.reserve(items.size());
        for (const auto& item : items)
            m_index.folded.push_back(fold_item(item));
        m_index.word_starts = WordStartIndex(m_index.folded);
        m_index.by_name = sorted_order(items, [](const Item& a, const Item& b) { return a.name < b.name; });
        m_index.by_author = sorted_order(items, [](const Item& a, const Item& b) {
            if (a.author != b.author)
                return a.author < b.author;
            return a.name < b.name;
        });
        // Items without stars rank below every item with stars, 0 included.
        m_index.by_stars = sorted_order(items, [](const Item& a, const Item& b) {
            if (a.stars != b.stars)
                return a.stars > b.stars;
            return a.name < b.name;
        });
        number_source_groups(items, m_index);
    });
    return m_index;
}

Status build_index_in_background(
    std::shared_ptr<const SharedCatalog> shared, util::sync::BackgroundWork& work)
{
    return work.start([shared = std::move(shared)](const std::stop_token& stop) {
        if (!stop.stop_requested())
            static_cast<void>(shared->index());
    });
}

} // namespace quv::core
