#pragma once

// Folds the spellings that look alike to a reader into one before a text is
// searched for something sensitive (a card number, a link), so that the
// same thing written in another script or width is found too.

#include <string>
#include <string_view>

namespace quv::util::text {

// Decimal digits of every script ("٤", "４", "४") become ASCII digits, the
// full-width forms of ASCII (U+FF01-U+FF5E) become ASCII, and the
// ideographic and half-width full stops become "."; everything else is kept.
// Invalid UTF-8 reads as U+FFFD.
std::string fold_for_matching(std::string_view text);

} // namespace quv::util::text
