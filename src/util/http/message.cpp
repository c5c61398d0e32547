/*
 * Finds a header by name with a linear scan that folds only the letters A to Z, independent of the
 * locale; the first match wins, and the returned view points into the caller's headers.
 */
#include "util/http/message.h"

#include <algorithm>

namespace quv::util::http {

namespace {

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    // The sizes are compared first because `std::equal` reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return ascii_lower(x) == ascii_lower(y);
    });
}

} // namespace

std::optional<std::string_view> find_header(const Headers& headers, std::string_view name)
{
    for (const auto& header : headers) {
        if (equal_ignoring_ascii_case(header.name, name))
            return header.value;
    }
    return std::nullopt;
}

} // namespace quv::util::http
