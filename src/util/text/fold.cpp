#include "util/text/fold.h"

#include "util/text/classes.h"
#include "util/text/utf8.h"

namespace quv::util::text {

namespace {

std::string without_ignorables(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        Decoded decoded = decode_at(text, at);
        at += decoded.length;
        if (!classes::is_ignorable(decoded.code_point))
            append_utf8(out, decoded.code_point);
    }
    return out;
}

} // namespace

std::string fold_for_matching(std::string_view text)
{
    // Ignorables go first so that they split no sequence NFKC composes, and
    // again after it, which maps a few visible fillers onto them.
    std::string normalized = classes::nfkc(without_ignorables(text));
    std::string out;
    out.reserve(normalized.size());
    for (std::size_t at = 0; at < normalized.size();) {
        Decoded decoded = decode_at(normalized, at);
        at += decoded.length;
        char32_t c = decoded.code_point;
        if (classes::is_ignorable(c))
            continue;
        if (auto digit = classes::digit_value(c))
            out += char('0' + *digit);
        else if (c == U'\u3002')
            out += '.';
        else
            append_utf8(out, c);
    }
    return out;
}

} // namespace quv::util::text
