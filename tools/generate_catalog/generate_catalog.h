#pragma once

// A made-up catalog with the shape of the shipped one (20,000 items, about
// 10 MB), for tests and benchmarks. The same call always gives the same
// document. Not shipped: the program carries the real catalog.

#include <string>

#include "core/catalog/item.h"

namespace quv::tools {

// The records: 8,910 registry skills (10 owners with a period and 3 slugs
// over 64 characters among them), 1,090 GitHub skills (1,052 pinned), 5,036
// MCP servers known by their registry page and 4,964 by their repository,
// 7,210 of them with a remote recipe; 4,995 items with stars, 615 with a
// licence, 3 featured.
[[nodiscard]] core::Catalog generate_catalog();

// The same catalog as the compiled-in document's text.
[[nodiscard]] std::string generate_catalog_document();

} // namespace quv::tools
