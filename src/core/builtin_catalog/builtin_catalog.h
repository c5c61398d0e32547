#pragma once

// The catalog compiled into the program, in the packed form the build makes
// of `data/catalog.json`.

#include <string_view>
#include <vector>

#include "core/catalog/item.h"
#include "core/overview/catalog_counts.h"
#include "util/result/result.h"

namespace quv::core {

// The compiled-in catalog, each item already holding the registry recipe it
// qualifies for (`Catalog::add_install_recipes`). Its items go behind
// `leading`, so that putting items in front of the catalog moves none of its
// thousands; their texts are views of the program's own bytes.
[[nodiscard]] Result<Catalog> read_builtin_catalog(std::vector<Item> leading = {});

// The pack's bytes.
[[nodiscard]] std::string_view builtin_catalog_pack();

// What the overview reports of the compiled-in catalog's items, counted by the
// build; read once. Null when the embedded counts do not read, which leaves
// the overview to count the items itself.
[[nodiscard]] const CatalogCounts* builtin_catalog_counts();

} // namespace quv::core
