#pragma once

// Staff picks: hand-chosen skills and MCP servers shown ahead of everything
// else. A pick is an ordinary catalog item whose id is "quv-pick:" and its
// slug and whose `pick` holds its texts and setup steps; it carries no
// install recipe (the agents' own commands in its setup steps install it).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "core/catalog/item.h"
#include "core/query/query.h"
#include "util/result/result.h"

namespace quv::picks {

inline constexpr std::string_view id_prefix = "quv-pick:";

// The compiled-in picks in document order; items that break the pick rules
// are left out without a word. Fails with "Bundled picks could not be read: "
// and the reader's text when the document does not read.
[[nodiscard]] Result<std::vector<core::Item>> bundled();
// The same over any document text (the compiled-in one goes through here).
[[nodiscard]] Result<std::vector<core::Item>> read_bundle(simdjson::padded_string_view text);

// The compiled-in catalog with the picks in front of its items, in their
// order, leaving out any pick whose id an item of the catalog already has,
// and the registry recipes added to the catalog's own items; its items are
// read straight behind the picks, so none of them is moved or copied.
[[nodiscard]] Result<core::Catalog> builtin_catalog_with(std::vector<core::Item> picks);

// The pick for a key: its slug, or "p:" and its slug; compared byte for byte.
[[nodiscard]] const core::Item* find(std::span<const core::Item> items, std::string_view key);

// The picks of `items` that match the query, best first (equal scores keep
// list order). A query sorted by anything but relevance without a search
// gets none.
[[nodiscard]] std::vector<core::Item> leading(const core::Query& query, std::span<const core::Item> items);

// Page 0 with the leading picks first and the page's duplicates of them left
// out; any other page, or no picks, unchanged.
[[nodiscard]] std::vector<core::Item> put_first(
    std::uint64_t page, std::span<const core::Item> leading, std::vector<core::Item> page_items);

// Whether the item is one of the picks: the same id, or the same repository
// and name with ASCII letter case ignored.
[[nodiscard]] bool same_item(std::span<const core::Item> leading, const core::Item& item);

// A well-formed pick: it has `pick` and its id is "quv-pick:" and a slug of
// 1 to 160 characters of 0-9, a-z and "-". The slug, or none.
[[nodiscard]] std::optional<std::string_view> well_formed_slug(const core::Item& item);

} // namespace quv::picks
