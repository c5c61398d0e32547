/*
 * Walks a path of keys through nested JSON objects without throwing on an unexpected shape.
 * `member_at` does the walk, and the other two turn its pointer into a text or a copy.
 */
#include "source/reader/json_access.h"

namespace quv::source {

// The pointer refers into `value` and lives no longer than it. An empty key list gives `value`
// itself.
const util::json::Ordered* member_at(
    const util::json::Ordered& value, std::initializer_list<std::string_view> keys)
{
    const util::json::Ordered* current = &value;
    for (auto key : keys) {
        if (!current->is_object())
            return nullptr;
        auto found = current->find(key);
        if (found == current->end())
            return nullptr;
        current = &*found;
    }
    return current;
}

std::optional<std::string> text_at(
    const util::json::Ordered& value, std::initializer_list<std::string_view> keys)
{
    const auto* found = member_at(value, keys);
    // Numbers and other kinds are not converted to text.
    if (!found || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

util::json::Ordered copy_at(const util::json::Ordered& value, std::initializer_list<std::string_view> keys)
{
    const auto* found = member_at(value, keys);
    // Null can therefore mean a missing member or one that really holds null.
    return found ? *found : util::json::Ordered(nullptr);
}

} // namespace quv::source
