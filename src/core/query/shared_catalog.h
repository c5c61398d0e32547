#pragma once

// The catalog as the application shares it once start-up has prepared it:
// the records, read-only, and what every query would otherwise recompute for
// all 20,000 items (their search-folded texts and where their words start,
// the three sorted orders and the source group of each item), built once: in
// the background right after start-up reads the catalog, or else on the
// first query.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/catalog/item.h"
#include "core/query/relevance.h"
#include "core/query/word_start_index.h"
#include "util/result/result.h"
#include "util/sync/background_work.h"

namespace quv::core {

// Catalog positions in the order of a sort; ties keep catalog order.
using CatalogOrder = std::vector<std::uint32_t>;

struct CatalogIndex {
    // One entry per item, in catalog order.
    std::vector<FoldedItem> folded;
    // Where the words of those texts start, for short search terms.
    WordStartIndex word_starts;
    CatalogOrder by_name;
    CatalogOrder by_author;
    CatalogOrder by_stars;
    // Per item: its repository, or its author when it has none, as a number.
    std::vector<std::uint32_t> source_group;
    std::uint32_t source_groups { 0 };
};

class SharedCatalog {
public:
    [[nodiscard]] static std::shared_ptr<const SharedCatalog> create(Catalog catalog);

    explicit SharedCatalog(Catalog catalog);

    [[nodiscard]] const Catalog& catalog() const { return m_catalog; }
    [[nodiscard]] const std::vector<Item>& items() const { return m_catalog.items; }

    // Built on first use, safely from any thread; a caller that comes while
    // another thread builds it waits for that build.
    [[nodiscard]] const CatalogIndex& index() const;

private:
    Catalog m_catalog;
    mutable std::once_flag m_index_once;
    mutable CatalogIndex m_index;
};

// Builds the index on a thread of `work`, so that no query pays for it; the
// thread keeps the catalog alive until it is done. A stop requested before
// the build begins skips it; a build under way is finished.
Status build_index_in_background(
    std::shared_ptr<const SharedCatalog> shared, util::sync::BackgroundWork& work);

} // namespace quv::core
