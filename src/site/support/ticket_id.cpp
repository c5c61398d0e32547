/*
 * Brings a ticket id into the one form used in request paths, or refuses it, and maps any status
 * word to one of three.
 */
#include "site/support/ticket_id.h"

#include "util/text/unicode.h"

#include <array>
#include <cstddef>

namespace quv::site::support {

namespace {

bool is_lower_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_ticket_id(std::string_view id)
{
    constexpr std::array<std::size_t, 5> group_lengths { 8, 4, 4, 4, 12 };
    std::size_t at = 0;
    for (std::size_t group = 0; group < group_lengths.size(); ++group) {
        if (group > 0) {
            if (at >= id.size() || id[at] != '-')
                return false;
            ++at;
        }
        // `at` runs on through all groups and is checked against the end before each read; a full
        // id ends at 32 digits plus 4 dashes, 36.
        for (std::size_t i = 0; i < group_lengths[group]; ++i, ++at)
            if (at >= id.size() || !is_lower_hex(id[at]))
                return false;
    }
    return at == id.size();
}

} // namespace

Result<std::string, error::SiteError> ticket_id(std::string_view text)
{
    std::string id(util::text::trim(text));
    for (char& c : id)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (!is_ticket_id(id))
        return fail(error::SiteError::invalid("gecersiz", "id"));
    return id;
}

std::string_view ticket_status(std::string_view word)
{
    // The view returned here points into the caller's text, which must outlive it.
    if (word == "inceleme" || word == "cozuldu")
        return word;
    return "acik";
}

} // namespace quv::site::support
