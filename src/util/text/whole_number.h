#pragma once

// A count written in ASCII digits and nothing else: no sign, no spaces, no
// empty text, and nothing larger than the type holds.

#include <charconv>
#include <optional>
#include <string_view>

namespace quv::util::text {

template<class Unsigned> std::optional<Unsigned> read_whole_number(std::string_view text)
{
    Unsigned value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace quv::util::text
