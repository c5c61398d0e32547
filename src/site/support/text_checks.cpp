/*
 * Prepares support texts for sending: clean decodes a text one character at a time, leaves out
 * those a reader would not see and hands the rest to client::text for trimming and bounds.
 * Transaction ids are only tested, byte by byte, and not altered.
 */
#include "site/support/text_checks.h"

#include "site/client/checks.h"
#include "util/text/ascii.h"
#include "util/text/utf8.h"

namespace quv::site::support {

namespace {

// Characters that render as nothing or steer the text's direction: a reader
// of the ticket would not see them, so they are not sent.
bool is_removed(char32_t c)
{
    if (c <= 0x1F)
        return c != U'\t' && c != U'\n' && c != U'\r';
    if (c >= 0x7F && c <= 0x9F)
        return true;
    // U+200C and U+200D are not listed, so emoji sequences built with the joiner stay whole.
    switch (c) {
    case 0x00AD:
    case 0x061C:
    case 0x115F:
    case 0x1160:
    case 0x180E:
    case 0x200B:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029:
    case 0x2060:
    case 0x3164:
    case 0xFEFF:
    case 0xFFA0:
        return true;
    default:
        return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    }
}

std::string without_invisible(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        auto decoded = util::text::decode_at(text, at);
        // The character's own bytes are copied rather than encoded anew.
        if (!is_removed(decoded.code_point))
            kept.append(text.substr(at, decoded.length));
        at += decoded.length;
    }
    return kept;
}

} // namespace

Result<std::string, error::SiteError> clean(
    std::string_view text, std::size_t min, std::size_t max, std::string_view field)
{
    // Removal comes before measuring, so a text of nothing but U+200B counts as empty and hidden
    // characters cannot fill up a minimum length.
    return client::text(without_invisible(text), min, max, field);
}

bool transaction_id_length(std::string_view text)
{
    return text.size() >= 3 && text.size() <= 64;
}

bool transaction_id(std::string_view text)
{
    if (!transaction_id_length(text))
        return false;
    for (char c : text) {
        if (!util::text::is_ascii_alphanumeric(c) && c != '-' && c != '_')
            return false;
    }
    return true;
}

} // namespace quv::site::support
