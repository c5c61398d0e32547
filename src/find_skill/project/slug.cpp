/*
 * Maps a name to its slug one code point at a time, then trims the ends; dashes inside are not
 * merged, so "a  b" gives "a--b".
 */
#include "find_skill/project/slug.h"

#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::find_skill::project {

std::string name_slug(std::string_view name)
{
    std::string slug;
    for (std::size_t at = 0; at < name.size();) {
        auto decoded = util::text::decode_at(name, at);
        char32_t c = decoded.code_point;
        if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'/')
            slug += static_cast<char>(c);
        else if (c >= U'A' && c <= U'Z')
            slug += static_cast<char>(c - U'A' + U'a');
        else
            slug += '-';
        // Moves past the whole character, so a two-byte "é" gives one dash, not two.
        at += decoded.length;
    }
    auto first = slug.find_first_not_of('-');
    // A name with nothing to keep gives an empty slug.
    if (first == std::string::npos)
        return {};
    return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}

} // namespace quv::find_skill::project
