/*
 * Reads a document name, a key count and a pointer count from one text, each step taking a word
 * off its front.
 */
#include "desktop/linux/page_sightings.h"

#include "util/text/whole_number.h"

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

} // namespace

std::optional<PageTally> read_page_tally(std::string_view text)
{
    std::string_view document = take_word(text);
    auto keys = util::text::read_whole_number<std::size_t>(take_word(text));
    auto pointer = util::text::read_whole_number<std::size_t>(take_word(text));
    // "d1 3 2" gives d1 with 3 and 2; in "d1 3 2 9" the leftover 9 makes the whole text invalid.
    if (document.empty() || !keys || !pointer || !text.empty())
        return std::nullopt;
    return PageTally { std::string(document), { *keys, *pointer } };
}

} // namespace quv::desktop::linux_host
