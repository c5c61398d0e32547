#pragma once

// The catalog document compiled into the program.

#include <simdjson.h>

namespace quv::core {

// The document's text, followed in memory by the padding the JSON reader
// needs.
[[nodiscard]] simdjson::padded_string_view builtin_catalog_text();

// Whether `where` points into the document's text, whose bytes last as long
// as the program.
[[nodiscard]] bool in_builtin_catalog(const char* where);

} // namespace quv::core
