/*
 * Checks a paging cursor as text and never converts it to a number.
 */
#include "site/manage/numeric_cursor.h"

#include "util/text/unicode.h"

#include <algorithm>

namespace quv::site::manage {

namespace {

constexpr std::size_t max_cursor_digits = 16;

} // namespace

Result<std::string, error::SiteError> numeric_cursor(std::optional<std::string_view> value)
{
    if (!value)
        return std::string();
    auto trimmed = util::text::trim(*value);
    if (trimmed.empty())
        return std::string();
    // The limit counts digits after trimming: " 0042 " passes as "0042", while 17 digits, "-1" or
    // "4 2" are refused.
    if (trimmed.size() > max_cursor_digits
        || !std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fail(error::SiteError::invalid("gecersiz", "before"));
    return std::string(trimmed);
}

} // namespace quv::site::manage
