#pragma once

// The catalog as the application shares it once start-up has prepared it:
// the records, read-only, and an index of what every query would otherwise
// work out again for all 20,000 items (their search-folded texts and where
// their words start, the three sorted orders and the source group of each
// item). The index is built on a worker once a second query comes, since
// one query reads the items about as fast as the index is built; until it is
// there, queries read the items themselves and give the same answers, so
// start-up never waits for it.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/catalog/item.h"
#include "core/query/catalog_orders.h"
#include "core/query/relevance.h"
#include "core/query/word_start_index.h"
#include "util/result/result.h"
#include "util/sync/background_work.h"

namespace quv::core {

struct CatalogIndex {
    // One entry per item, in catalog order.
    std::vector<FoldedItem> folded;
    // Where the words of those texts start, for short search terms.
    WordStartIndex word_starts;
    CatalogOrder by_name;
    CatalogOrder by_author;
    CatalogOrder by_stars;
    SourceGroups sources;

    [[nodiscard]] const CatalogOrder& order(CatalogSort sort) const;
};

// Says that a catalog's items from position `first` on are, unchanged and
// in order, the items a build made `word_starts` of.
struct PackedPart {
    std::size_t first { 0 };
    PackedWordStarts word_starts;
};

class SharedCatalog {
public:
    // A `packed` part that does not end where the items do is left unused.
    [[nodiscard]] static std::shared_ptr<const SharedCatalog> create(
        Catalog catalog, std::optional<PackedPart> packed = std::nullopt);

    explicit SharedCatalog(Catalog catalog, std::optional<PackedPart> packed = std::nullopt);

    [[nodiscard]] const Catalog& catalog() const { return m_catalog; }
    [[nodiscard]] const CatalogItems& items() const { return m_catalog.items; }

    // The index once it is built, else null.
    [[nodiscard]] const CatalogIndex* built_index() const { return m_built.load(std::memory_order_acquire); }

    // Until the index is built: the build's word starts of the packed part,
    // which score no item in front of it; null without a packed part.
    [[nodiscard]] const WordStartIndex* packed_word_starts() const
    {
        return m_packed_word_starts ? &*m_packed_word_starts : nullptr;
    }
    // Where the compiled-in catalog begins among the items, when they end
    // with it (the packed part).
    [[nodiscard]] std::optional<std::size_t> compiled_in_from() const
    {
        return m_packed ? std::optional(m_packed->first) : std::nullopt;
    }

    // The index, built now unless it is there; a caller that comes while
    // another thread builds it waits for that build. For tests and
    // benchmarks: a query reads `built_index` and never waits for a build.
    [[nodiscard]] const CatalogIndex& index() const;

    // Counts a query answered from the items; the second lets a build
    // waiting in `build_index_in_background` begin and runs what
    // `when_index_wanted` left. A catalog without either keeps answering
    // from its items.
    void count_query_without_index() const;

    // Runs `start` once the index is wanted: on the thread of the query that
    // first wants it, or here when one already did. A later call replaces a
    // `start` that has not run. A process that starts its build from here
    // (with `build_index_in_background`) starts no thread for it in a short
    // run that never wants it. `start` must not keep the catalog alive.
    void when_index_wanted(std::function<void()> start) const;

private:
    friend Status build_index_in_background(std::shared_ptr<const SharedCatalog> shared,
        util::sync::BackgroundWork& work, std::function<void()> once_built);

    // Waits until the index is wanted, then builds it; a stop ends the wait,
    // or the build at its next step, and leaves no index.
    void build_when_wanted(const std::stop_token& stop) const;
    const CatalogIndex* build(const std::stop_token& stop) const;

    Catalog m_catalog;
    std::optional<PackedPart> m_packed;
    std::optional<WordStartIndex> m_packed_word_starts;
    // Held by the one build under way.
    mutable std::mutex m_build_mutex;
    mutable std::unique_ptr<const CatalogIndex> m_index;
    mutable std::atomic<const CatalogIndex*> m_built { nullptr };
    mutable std::mutex m_want_mutex;
    mutable std::condition_variable_any m_wanted_changed;
    mutable int m_queries_without_index { 0 };
    // Guarded by `m_want_mutex`.
    mutable std::function<void()> m_when_wanted;
};

// Builds the index on a thread of `work` once queries want it, so that no
// query waits for it; the thread keeps the catalog alive until it is done. A
// stop requested before the index is wanted ends the thread at once, and a
// build under way at its next step. `once_built`, when given, runs on that
// thread right after the index stands, never after a stop.
Status build_index_in_background(std::shared_ptr<const SharedCatalog> shared,
    util::sync::BackgroundWork& work, std::function<void()> once_built = {});

} // namespace quv::core
