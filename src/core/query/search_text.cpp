#include "core/query/search_text.h"

#include <cstring>

#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace {

constexpr std::string_view combining_dot_above = "\xCC\x87";
constexpr std::string_view dotless_i = "\xC4\xB1";

// The first occurrence of a non-empty term at or after `from`. A first-byte
// scan that checks the second byte before comparing the rest: search texts
// are mostly letters, so most first-byte hits fail right there.
size_t find_term(std::string_view text, std::string_view term, size_t from)
{
    if (term.size() > text.size())
        return std::string_view::npos;
    const char* data = text.data();
    const char* last = data + (text.size() - term.size());
    const char* at = data + from;
    while (at <= last) {
        at = static_cast<const char*>(std::memchr(at, term[0], static_cast<size_t>(last - at) + 1));
        if (at == nullptr)
            return std::string_view::npos;
        if (term.size() == 1
            || (at[1] == term[1] && std::memcmp(at + 2, term.data() + 2, term.size() - 2) == 0))
            return static_cast<size_t>(at - data);
        ++at;
    }
    return std::string_view::npos;
}

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Whether the character that ends just before `offset` is a letter or digit.
bool alphanumeric_before(std::string_view text, size_t offset)
{
    auto last = static_cast<unsigned char>(text[offset - 1]);
    if (last < 0x80)
        return (last >= '0' && last <= '9') || (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z');
    size_t start = offset - 1;
    while (start > 0 && offset - start < 4 && is_continuation(static_cast<unsigned char>(text[start])))
        --start;
    auto decoded = util::text::decode_at(text, start);
    if (start + decoded.length != offset)
        return false;
    return util::text::is_alphanumeric(decoded.code_point);
}

} // namespace

bool word_starts_at(std::string_view text, size_t offset)
{
    return offset == 0 || !alphanumeric_before(text, offset);
}

std::string search_fold(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    size_t offset = 0;
    while (offset < text.size()) {
        auto rest = text.substr(offset);
        if (rest.starts_with(combining_dot_above)) {
            offset += combining_dot_above.size();
        } else if (rest.starts_with(dotless_i)) {
            folded.push_back('i');
            offset += dotless_i.size();
        } else {
            folded.push_back(text[offset]);
            ++offset;
        }
    }
    return folded;
}

std::string fold_for_search(std::string_view text)
{
    std::string out;
    fold_for_search_into({ text }, out);
    return out;
}

void fold_for_search_into(std::initializer_list<std::string_view> texts, std::string& out)
{
    out.clear();
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        if (text != texts.begin())
            out.push_back(' ');
        out.append(*text);
    }
    util::text::lower_in_place(out);
    // Only characters outside ASCII fold.
    if (!util::text::is_ascii(out))
        out = search_fold(out);
}

bool word_start_match(std::string_view text, std::string_view term)
{
    if (term.empty())
        return true;
    size_t from = 0;
    while (from < text.size()) {
        auto found = find_term(text, term, from);
        if (found == std::string_view::npos)
            return false;
        if (word_starts_at(text, found))
            return true;
        from = found + term.size();
    }
    return false;
}

std::vector<std::string> search_terms(std::string_view search)
{
    auto folded = fold_for_search(util::text::trim(search));
    std::vector<std::string> terms;
    size_t offset = 0;
    size_t start = 0;
    auto flush = [&](size_t end) {
        if (end > start)
            terms.emplace_back(folded.substr(start, end - start));
    };
    while (offset < folded.size()) {
        auto decoded = util::text::decode_at(folded, offset);
        if (util::text::is_white_space(decoded.code_point)) {
            flush(offset);
            start = offset + decoded.length;
        }
        offset += decoded.length;
    }
    flush(folded.size());
    return terms;
}

} // namespace quv::core
