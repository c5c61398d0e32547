/*
 * Decides whether an item counts as a pick and extracts its slug.
 */
#include <algorithm>

#include "picks/picks.h"

namespace quv::picks {

namespace {

constexpr std::size_t max_slug_length = 160;

bool slug_character(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
}

} // namespace

// The returned view points into the item's id, so it must not outlive the item.
// "quv-pick:pdf-tools" gives "pdf-tools", while "quv-pick:" and "quv-pick:PDF" give none.
std::optional<std::string_view> well_formed_slug(const core::Item& item)
{
    if (!item.pick || !item.id.starts_with(id_prefix))
        return std::nullopt;
    std::string_view slug = std::string_view(item.id).substr(id_prefix.size());
    if (slug.empty() || slug.size() > max_slug_length || !std::ranges::all_of(slug, slug_character))
        return std::nullopt;
    return slug;
}

} // namespace quv::picks
