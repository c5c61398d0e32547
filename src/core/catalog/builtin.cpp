#include "core/catalog/builtin.h"

// Laid down by builtin_catalog.S, which also adds the reader's padding.
extern "C" const char quv_builtin_catalog_begin[];
extern "C" const char quv_builtin_catalog_end[];

namespace quv::core {

simdjson::padded_string_view builtin_catalog_text()
{
    std::size_t length = std::size_t(quv_builtin_catalog_end - quv_builtin_catalog_begin);
    return simdjson::padded_string_view(
        quv_builtin_catalog_begin, length, length + simdjson::SIMDJSON_PADDING);
}

} // namespace quv::core
