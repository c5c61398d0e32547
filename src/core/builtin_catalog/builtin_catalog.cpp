#include "core/builtin_catalog/builtin_catalog.h"

#include <cstddef>

#include "core/catalog/pack.h"
#include "core/overview/counts_pack.h"

// Laid down by builtin_catalog.S.
extern "C" const char quv_builtin_catalog_begin[];
extern "C" const char quv_builtin_catalog_end[];
// Laid down by builtin_counts.S.
extern "C" const char quv_builtin_counts_begin[];
extern "C" const char quv_builtin_counts_end[];

namespace quv::core {

std::string_view builtin_catalog_pack()
{
    return { quv_builtin_catalog_begin, std::size_t(quv_builtin_catalog_end - quv_builtin_catalog_begin) };
}

Result<Catalog> read_builtin_catalog(std::vector<Item> leading)
{
    Catalog catalog;
    catalog.items = std::move(leading);
    QUV_TRY(unpack_catalog_into(builtin_catalog_pack(), catalog));
    return catalog;
}

const CatalogCounts* builtin_catalog_counts()
{
    static const auto counts = unpack_counts(
        { quv_builtin_counts_begin, std::size_t(quv_builtin_counts_end - quv_builtin_counts_begin) });
    return counts ? &*counts : nullptr;
}

} // namespace quv::core
