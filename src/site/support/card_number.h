#pragma once

// Finds payment card numbers in a text the user is about to send, wherever
// and however they are written: beside other numbers, followed by the CVV or
// the expiry date, in groups of any lengths joined by blanks, tabs, line
// breaks, dashes, dots or slashes (repeated too) or by "%20" and "+" inside an
// address, with invisible characters inside, in the digits of any script.
// Identifiers that are not cards (order and transaction ids, phone numbers,
// dates, versions, hashes) pass.

#include <string_view>

namespace quv::site::support {

// Whether the text holds a card number: 13 to 19 digits that start with a
// card scheme's prefix, have one of its lengths and pass the Luhn check,
// written either as one run of digits or as neighbouring groups of digits
// joined by one to three white space characters, dashes, dots, slashes, "+"
// or "%20". The text is read folded (util/text/fold.h): invisible characters
// do not count, and digits of other scripts and full-width forms count as
// their ASCII digits.
bool card_like(std::string_view text);

} // namespace quv::site::support
