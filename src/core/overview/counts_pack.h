#pragma once

// The counts of a catalog as bytes the build writes and the program embeds:
// read back, their texts are views of those bytes.

#include <string>
#include <string_view>

#include "core/overview/catalog_counts.h"
#include "util/result/result.h"

namespace quv::core {

[[nodiscard]] Result<std::string> pack_counts(const CatalogCounts& counts);

// Fails with "the counts pack was made by another build" or "the counts pack
// is damaged: …".
[[nodiscard]] Result<CatalogCounts> unpack_counts(std::string_view pack);

} // namespace quv::core
