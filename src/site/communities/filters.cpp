/*
 * Cleans the two filters of the community lists: the search text is shortened to fit, while a bad
 * category is refused.
 */
#include "site/communities/filters.h"

#include "util/text/unicode.h"
#include "util/text/utf8.h"

#include <algorithm>

namespace quv::site::communities {

namespace {

constexpr std::size_t max_search_characters = 60;
constexpr std::size_t max_category_bytes = 24;

} // namespace

std::string search_text(const std::optional<std::string>& q)
{
    if (!q)
        return {};
    // Trimming first keeps leading blanks from using up the 60 code points.
    return std::string(util::text::first_code_points(util::text::trim(*q), max_search_characters));
}

Result<std::string, error::SiteError> category(std::string_view value)
{
    auto trimmed = util::text::trim(value);
    // all_of holds for an empty range, so a blank value passes and comes back as "".
    if (trimmed.size() > max_category_bytes
        || !std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return fail(error::SiteError::invalid("gecersiz", "category"));
    return std::string(trimmed);
}

} // namespace quv::site::communities
