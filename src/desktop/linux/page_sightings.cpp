#include "desktop/linux/page_sightings.h"

#include <charconv>

namespace quv::desktop::linux_host {
namespace {

// The next word of `text`, taken off its front.
std::string_view take_word(std::string_view& text)
{
    std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return word;
}

std::optional<std::size_t> read_count(std::string_view word)
{
    std::size_t count = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
    if (error != std::errc() || end != word.data() + word.size() || word.empty())
        return std::nullopt;
    return count;
}

} // namespace

std::optional<PageTally> read_page_tally(std::string_view text)
{
    std::string_view document = take_word(text);
    auto keys = read_count(take_word(text));
    auto pointer = read_count(take_word(text));
    if (document.empty() || !keys || !pointer || !text.empty())
        return std::nullopt;
    return PageTally { std::string(document), { *keys, *pointer } };
}

} // namespace quv::desktop::linux_host
