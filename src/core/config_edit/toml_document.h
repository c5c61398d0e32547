#pragma once

// Reading TOML with toml++ without letting its exceptions out.

#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "util/result/result.h"

namespace quv::core::config_edit {

// The document's root table, or the reader's description of the fault with
// its line and column.
[[nodiscard]] Result<toml::table> parse_toml(std::string_view text);

} // namespace quv::core::config_edit
