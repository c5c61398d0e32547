#pragma once

// The catalog document compiled into the program.

#include <simdjson.h>

namespace quv::core {

// The document's text, followed in memory by the padding the JSON reader
// needs.
[[nodiscard]] simdjson::padded_string_view builtin_catalog_text();

} // namespace quv::core
