#pragma once

// Text edits of one sub-table of a root table in a TOML document (such as
// `[mcp_servers.name]`). Every edit returns the whole new text and leaves
// every other line as it was; adding and then removing the same sub-table
// gives back the original bytes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result/result.h"

namespace quv::core::config_edit {

// Members of a new table: the key and its value already written as TOML.
using TomlMembers = std::vector<std::pair<std::string, std::string>>;

// Adds the table `map.name` holding the members: inside `map` when that is
// an inline table, else as a `[map.name]` section after the last section
// that belongs to `map` (or at the end of the document).
[[nodiscard]] Result<std::string> add_toml_table(
    std::string_view text, std::string_view map, std::string_view name, const TomlMembers& members);

// Removes every line (or inline member) that defines `map.name`. When `map`
// would lose its last definition with it, a bare `[map]` header (or
// `map = {}`) takes the place of the removed lines, so the map stays.
[[nodiscard]] Result<std::string> remove_toml_table(
    std::string_view text, std::string_view map, std::string_view name);

// Removes every line that defines the (empty) table `map`.
[[nodiscard]] Result<std::string> remove_toml_map(std::string_view text, std::string_view map);

} // namespace quv::core::config_edit
