/*
 * Checks and normalises what a caller types or uploads before it goes into a request. Handles and
 * profile keys share the same trimming and the same is_handle rule, but differ in the error they
 * answer and in whether an id is accepted. Links are parsed and answered in normal form, and
 * pictures are reduced to their decoded bytes. Each failure is a SiteError, and all but that of
 * profile_key name the field at fault.
 */
#include "site/people/checks.h"

#include "site/client/checks.h"
#include "util/crypto/base64.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"
#include "util/url/url.h"

#include <algorithm>

namespace quv::site::people {

namespace {

constexpr std::size_t min_handle_bytes = 3;
constexpr std::size_t max_handle_bytes = 20;
constexpr std::size_t max_link_characters = 200;
constexpr std::string_view base64_marker = ";base64,";

bool is_handle_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Blanks are trimmed once, before the at signs go: "@@ada" gives "ada", but "@ ada" keeps its
// inner blank and fails later. The result is a view into the caller's text.
std::string_view without_at_signs(std::string_view text)
{
    text = util::text::trim(text);
    while (text.starts_with('@'))
        text.remove_prefix(1);
    return text;
}

} // namespace

// after_byte tells whether the last character was a letter or digit. It starts false, which
// refuses a leading "_", and its final value refuses a trailing one: "a_b1" passes, "a__b" and
// "ab_" do not.
bool is_handle(std::string_view text)
{
    if (text.size() < min_handle_bytes || text.size() > max_handle_bytes)
        return false;
    bool after_byte = false;
    for (char c : text) {
        if (c == '_') {
            if (!after_byte)
                return false;
            after_byte = false;
        } else if (is_handle_byte(c)) {
            after_byte = true;
        } else {
            return false;
        }
    }
    return after_byte;
}

Result<std::string, SiteError> profile_key(std::string_view text)
{
    auto rest = without_at_signs(text);
    // The id test comes before lower-casing, so an id keeps its case.
    if (client::is_user_id(rest))
        return std::string(rest);
    auto lowered = util::text::to_lower(rest);
    if (!is_handle(lowered))
        return fail(SiteError::not_found("yok"));
    return lowered;
}

Result<std::string, SiteError> handle(std::string_view text)
{
    auto lowered = util::text::to_lower(without_at_signs(text));
    if (!is_handle(lowered))
        return fail(SiteError::invalid("gecersiz", "handle"));
    return lowered;
}

Result<std::string, SiteError> profile_link(std::string_view text)
{
    auto trimmed = util::text::trim(text);
    auto url = util::url::Url::parse(trimmed);
    // The parse result is tested first because the later conditions read from it. The limit counts
    // the code points of the trimmed input, not of the normalised link, which escaping can make
    // longer.
    if (!url || util::text::code_point_count(trimmed) > max_link_characters || url->scheme() != "https"
        || !url->username().empty() || !url->password().empty() || url->hostname().empty())
        return fail(SiteError::invalid("gecersiz", "links"));
    return url->href();
}

Result<std::string, SiteError> decode_picture(std::string_view data)
{
    auto payload = util::text::trim(data);
    // Whatever stands before the marker, such as the media type, is dropped unread. Without a
    // marker the whole text is taken as base64.
    if (auto at = payload.find(base64_marker); at != std::string_view::npos)
        payload = util::text::trim(payload.substr(at + base64_marker.size()));
    auto bytes = util::crypto::base64_decode(payload);
    if (!bytes)
        return fail(SiteError::invalid("gorsel", "image"));
    return std::string(bytes->begin(), bytes->end());
}

} // namespace quv::site::people
