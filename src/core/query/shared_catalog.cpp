#include "core/query/shared_catalog.h"

#include <utility>

namespace quv::core {

namespace {

// How many items are folded between two looks at the stop token.
constexpr std::size_t items_between_stop_checks = 512;

// A process that queries once, such as a command run from a script, never
// builds the index.
constexpr int queries_before_index = 2;

// The whole index, or null when `stop` was requested first. Word starts of
// the items from `packed.first` on are the packed ones.
std::unique_ptr<CatalogIndex> build_catalog_index(
    std::span<const Item> items, const std::optional<PackedPart>& packed, const std::stop_token& stop)
{
    auto index = std::make_unique<CatalogIndex>();
    index->folded.reserve(items.size());
    for (const auto& item : items) {
        if (index->folded.size() % items_between_stop_checks == 0 && stop.stop_requested())
            return nullptr;
        index->folded.push_back(fold_item(item));
    }
    if (stop.stop_requested())
        return nullptr;
    // The index lives as long as the catalog, so its packed entries are
    // checked whole before it takes them; damaged ones are rebuilt.
    if (packed && packed->word_starts.check_entries())
        index->word_starts = WordStartIndex(std::span(index->folded).first(packed->first), packed->word_starts,
            static_cast<std::uint32_t>(packed->first));
    else
        index->word_starts = WordStartIndex(index->folded);
    for (auto [sort, order] : { std::pair { CatalogSort::name, &index->by_name },
             std::pair { CatalogSort::author, &index->by_author },
             std::pair { CatalogSort::stars, &index->by_stars } }) {
        if (stop.stop_requested())
            return nullptr;
        *order = sorted_order(items, sort);
    }
    index->sources = source_groups(items);
    return index;
}

} // namespace

const CatalogOrder& CatalogIndex::order(CatalogSort sort) const
{
    switch (sort) {
    case CatalogSort::name:
        return by_name;
    case CatalogSort::author:
        return by_author;
    case CatalogSort::stars:
        break;
    }
    return by_stars;
}

std::shared_ptr<const SharedCatalog> SharedCatalog::create(Catalog catalog, std::optional<PackedPart> packed)
{
    return std::make_shared<const SharedCatalog>(std::move(catalog), std::move(packed));
}

SharedCatalog::SharedCatalog(Catalog catalog, std::optional<PackedPart> packed)
    : m_catalog(std::move(catalog))
{
    if (packed && packed->first + packed->word_starts.items() == m_catalog.items.size()) {
        m_packed_word_starts.emplace(
            std::span<const FoldedItem>(), packed->word_starts, static_cast<std::uint32_t>(packed->first));
        m_packed = std::move(packed);
    }
}

const CatalogIndex& SharedCatalog::index() const
{
    if (const auto* built = built_index())
        return *built;
    // A token no one can stop.
    return *build(std::stop_token());
}

const CatalogIndex* SharedCatalog::build(const std::stop_token& stop) const
{
    std::lock_guard lock(m_build_mutex);
    if (!m_index) {
        m_index = build_catalog_index(m_catalog.items, m_packed, stop);
        m_built.store(m_index.get(), std::memory_order_release);
    }
    return m_index.get();
}

void SharedCatalog::count_query_without_index() const
{
    std::function<void()> start;
    {
        std::lock_guard lock(m_want_mutex);
        if (++m_queries_without_index != queries_before_index)
            return;
        start = std::exchange(m_when_wanted, {});
    }
    m_wanted_changed.notify_all();
    if (start)
        start();
}

void SharedCatalog::when_index_wanted(std::function<void()> start) const
{
    {
        std::lock_guard lock(m_want_mutex);
        if (m_queries_without_index < queries_before_index) {
            m_when_wanted = std::move(start);
            return;
        }
    }
    start();
}

void SharedCatalog::build_when_wanted(const std::stop_token& stop) const
{
    {
        std::unique_lock lock(m_want_mutex);
        if (!m_wanted_changed.wait(
                lock, stop, [this] { return m_queries_without_index >= queries_before_index; }))
            return;
    }
    static_cast<void>(build(stop));
}

Status build_index_in_background(std::shared_ptr<const SharedCatalog> shared,
    util::sync::BackgroundWork& work, std::function<void()> once_built)
{
    return work.start(
        [shared = std::move(shared), once_built = std::move(once_built)](const std::stop_token& stop) {
            shared->build_when_wanted(stop);
            if (once_built && shared->built_index() && !stop.stop_requested())
                once_built();
        });
}

} // namespace quv::core
