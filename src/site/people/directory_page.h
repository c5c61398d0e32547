#pragma once

// The site's people page read as plain text, not as a tree: every match is
// the first occurrence of a fixed, case-sensitive text at or after a point.
// A page that holds no cards, or no page at all, reads as an empty list;
// reading never fails. Names and mottos come out as plain text, never as
// markup.

#include "site/people/cards.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::people {

// The cards in page order and the cursor of the next page of the "all"
// view. `site` is the site's base URL (card links may carry its origin).
DirectoryPage parse_directory(std::string_view page, std::string_view site);

// Tags dropped, the references lt, gt, amp, quot, apos, nbsp, decimal "#"
// and hexadecimal "#x" decoded (others left as written), white space runs
// made one space and the ends trimmed.
std::string clean_text(std::string_view fragment);

// The cleaned value of the first `name="…"` in `text`.
std::optional<std::string> attribute_value(std::string_view text, std::string_view name);

// The raw text between the ">" that ends the first `open` and the first
// `close` after it.
std::optional<std::string_view> element_content(std::string_view text, std::string_view open, std::string_view close);

// The ASCII digits of `text`, in order.
std::string digits_of(std::string_view text);

} // namespace quv::site::people
