#include "core/query/search_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace {

constexpr std::string_view combining_dot_above = "\xCC\x87";
constexpr std::string_view dotless_i = "\xC4\xB1";
constexpr std::string_view dotted_capital_i = "\xC4\xB0";
constexpr std::string_view kelvin_sign = "\xE2\x84\xAA";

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

char ascii_lower(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
}

bool equal_lowered(const char* ascii_text, std::string_view term)
{
    for (size_t i = 0; i < term.size(); ++i) {
        if (ascii_lower(ascii_text[i]) != term[i])
            return false;
    }
    return true;
}

constexpr std::uint64_t every_byte = 0x0101010101010101;

// What a byte of an ASCII text is compared with `term_byte` through: a
// letter's case bit set, which makes both cases of a letter equal to its
// lower case and changes nothing that could equal another term byte.
std::uint64_t case_bits_for(char term_byte)
{
    return term_byte >= 'a' && term_byte <= 'z' ? every_byte * 0x20 : 0;
}

// 0x80 in each byte of `word` that is zero, nothing elsewhere.
std::uint64_t zero_bytes(std::uint64_t word)
{
    constexpr std::uint64_t low_bits = every_byte * 0x7F;
    return ~(((word & low_bits) + low_bits) | word | low_bits);
}

// `find_term` over a text as if its ASCII letters were lower-cased, for an
// ASCII term (a byte outside ASCII never equals one of the term's). The
// first two bytes of the term are looked for eight positions at a time, and
// only the positions where both agree are compared in full.
size_t find_term_lowered(std::string_view text, std::string_view term, size_t from)
{
    if (term.size() > text.size())
        return std::string_view::npos;
    const char* data = text.data();
    size_t last = text.size() - term.size();
    size_t at = from;
    if (term.size() >= 2) {
        std::uint64_t first_case = case_bits_for(term[0]);
        std::uint64_t second_case = case_bits_for(term[1]);
        std::uint64_t first = every_byte * static_cast<unsigned char>(term[0]);
        std::uint64_t second = every_byte * static_cast<unsigned char>(term[1]);
        // The second load reads up to `at + 8`, which the term's second byte
        // keeps inside the text.
        for (; at + sizeof(std::uint64_t) <= last + 1; at += sizeof(std::uint64_t)) {
            std::uint64_t here = 0;
            std::uint64_t next = 0;
            std::memcpy(&here, data + at, sizeof here);
            std::memcpy(&next, data + at + 1, sizeof next);
            auto candidates = zero_bytes(((here | first_case) ^ first) | ((next | second_case) ^ second));
            for (; candidates != 0; candidates &= candidates - 1) {
                auto position = at + static_cast<size_t>(std::countr_zero(candidates) / 8);
                if (equal_lowered(data + position + 2, term.substr(2)))
                    return position;
            }
        }
    }
    for (; at <= last; ++at) {
        if (equal_lowered(data + at, term))
            return at;
    }
    return std::string_view::npos;
}

// Whether the character that ends just before `offset` is a letter or digit.
bool alphanumeric_before(std::string_view text, size_t offset)
{
    auto last = static_cast<unsigned char>(text[offset - 1]);
    if (last < 0x80)
        return (last >= '0' && last <= '9') || (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z');
    size_t start = offset - 1;
    while (start > 0 && offset - start < 4 && util::text::is_continuation_byte(text[start]))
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
    std::string folded(text);
    search_fold_in_place(folded);
    return folded;
}

void search_fold_in_place(std::string& text)
{
    // Both folds make the text shorter, so writing never overtakes reading.
    size_t written = 0;
    size_t read = 0;
    while (read < text.size()) {
        auto byte = static_cast<unsigned char>(text[read]);
        if (byte == 0xCC || byte == 0xC4) {
            std::string_view rest(text.data() + read, text.size() - read);
            if (rest.starts_with(combining_dot_above)) {
                read += combining_dot_above.size();
                continue;
            }
            if (rest.starts_with(dotless_i)) {
                text[written++] = 'i';
                read += dotless_i.size();
                continue;
            }
        }
        text[written++] = text[read++];
    }
    text.resize(written);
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
        search_fold_in_place(out);
}

namespace {

template<typename Find> bool word_start_match_with(std::string_view text, std::string_view term, Find find)
{
    if (term.empty())
        return true;
    size_t from = 0;
    while (from < text.size()) {
        auto found = find(text, term, from);
        if (found == std::string_view::npos)
            return false;
        if (word_starts_at(text, found))
            return true;
        from = found + term.size();
    }
    return false;
}

} // namespace

bool word_start_match(std::string_view text, std::string_view term)
{
    return word_start_match_with(text, term, find_term);
}

bool word_start_match_ascii(std::string_view ascii_text, std::string_view term)
{
    return word_start_match_with(ascii_text, term, find_term_lowered);
}

bool may_occur_folded(std::string_view text, std::string_view ascii_term)
{
    // Lower-casing "İ" gives "i" and the combining dot above, the Kelvin
    // sign gives "k", and the search fold makes "ı" an "i" and drops the dot
    // above, which joins the letters around it.
    for (auto ascii_maker : { dotted_capital_i, dotless_i, combining_dot_above, kelvin_sign }) {
        if (text.find(ascii_maker) != std::string_view::npos)
            return true;
    }
    return find_term_lowered(text, ascii_term, 0) != std::string_view::npos;
}

bool starts_with_ascii(std::string_view ascii_text, std::string_view term)
{
    return term.size() <= ascii_text.size() && equal_lowered(ascii_text.data(), term);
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
