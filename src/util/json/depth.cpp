#include "util/json/depth.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace quv::util::json {

namespace {

static_assert(std::endian::native == std::endian::little, "the first match is the lowest byte of a word");

constexpr std::uint64_t each_byte(unsigned char c)
{
    return 0x0101010101010101ull * c;
}

// A word whose lowest set bit is the high bit of the first byte of `word`
// equal to `c`; zero when none is. (Bits above the first match may be set
// wrongly, so only the lowest one counts.)
constexpr std::uint64_t first_byte_equal(std::uint64_t word, unsigned char c)
{
    std::uint64_t zero_where_equal = word ^ each_byte(c);
    return (zero_where_equal - each_byte(1)) & ~zero_where_equal & each_byte(0x80);
}

// The closing quote of the string whose text starts at `at`, or `end` when
// the string runs on to the end. Strings make up most of a document, so their
// text is passed over a word at a time, stopping only at quotes and escapes.
const char* string_end(const char* at, const char* end)
{
    while (end - at >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        std::uint64_t stops = first_byte_equal(word, '"') | first_byte_equal(word, '\\');
        if (stops == 0) {
            at += 8;
            continue;
        }
        at += std::countr_zero(stops) / 8;
        if (*at == '"')
            return at;
        // An escape: the next character is its own, whatever it is.
        at += std::min<std::ptrdiff_t>(2, end - at);
    }
    for (; at < end; ++at) {
        if (*at == '"')
            return at;
        if (*at == '\\' && ++at == end)
            break;
    }
    return end;
}

} // namespace

std::optional<std::size_t> too_deep_at(std::string_view text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::size_t depth = 0;
    for (const char* at = begin; at < end; ++at) {
        switch (*at) {
        case '"':
            at = string_end(at + 1, end);
            if (at == end)
                return std::nullopt;
            break;
        case '[':
        case '{':
            if (++depth > max_depth)
                return static_cast<std::size_t>(at - begin);
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

bool too_deep(const nlohmann::json& value)
{
    std::vector<std::pair<const nlohmann::json*, std::size_t>> open { { &value, 0 } };
    while (!open.empty()) {
        auto [current, depth] = open.back();
        open.pop_back();
        if (!current->is_structured())
            continue;
        if (depth + 1 > max_depth)
            return true;
        for (const auto& member : *current)
            open.emplace_back(&member, depth + 1);
    }
    return false;
}

} // namespace quv::util::json
