#pragma once

// The packed form of a catalog: what the build makes of the catalog document
// so that the program does not parse JSON at start-up. Every text is stored
// once, already unescaped, and an item is a fixed row of references into the
// texts; reading a pack fills the items with views of its bytes.
//
// A pack is written and read by the same build of the program, so its layout
// carries a version but no promise to other builds.

#include <string>
#include <string_view>

#include "core/catalog/item.h"
#include "util/result/result.h"

namespace quv::core {

// The pack of `catalog`. Fails when an item's member cannot be stored (a
// text or the texts as a whole past 4 GiB).
[[nodiscard]] Result<std::string> pack_catalog(const Catalog& catalog);

// Appends the pack's items to `out.items` and sets its source and date. The
// texts of the items are views of `pack`, whose bytes must outlive every copy
// of them (the compiled-in pack does). Fails, leaving `out` unchanged, on a
// pack this build did not write or whose references leave it.
[[nodiscard]] Status unpack_catalog_into(std::string_view pack, Catalog& out);

} // namespace quv::core
