/*
 * JSON null and a missing count stand for each other, while 0 stays a present count; a failed read
 * leaves `out` as it was.
 */
#include "core/catalog/optional_count.h"

#include "util/json/read.h"

namespace quv::core {

Status read_value(util::json::Value& value, OptionalCount& out, util::json::Cursor& cursor)
{
    std::optional<std::uint64_t> read;
    QUV_TRY(util::json::read_value(value, read, cursor));
    out = read;
    return {};
}

void write_value(util::json::Ordered& out, const OptionalCount& count)
{
    if (count)
        out = *count;
    else
        out = nullptr;
}

} // namespace quv::core
