#include "core/catalog/builtin.h"

#include <cstdint>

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

bool in_builtin_catalog(const char* where)
{
    // Compared as addresses, since the pointer may belong to another block.
    auto at = reinterpret_cast<std::uintptr_t>(where);
    return at >= reinterpret_cast<std::uintptr_t>(quv_builtin_catalog_begin)
        && at < reinterpret_cast<std::uintptr_t>(quv_builtin_catalog_end);
}

} // namespace quv::core
