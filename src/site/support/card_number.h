#pragma once

// Finds payment card numbers in a text the user is about to send, wherever
// and however they are written: beside other numbers, followed by the CVV or
// the expiry date, in groups of any lengths joined by blanks, tabs, line
// breaks, dashes, dots or slashes (repeated too) or by "+" inside an address,
// percent-encoded, with invisible characters inside, in the digits of any
// script. Dates, versions, hashes, bank account numbers, tracking numbers
// and numbers whose digits fail the Luhn check pass.

#include <string_view>

namespace quv::site::support {

// Whether the text holds a card number: 13 to 19 digits that pass the Luhn
// check, written either as one run of digits or as neighbouring groups of
// digits joined by one to three white space characters, dashes, dots,
// slashes or "+". A number may begin at the first group of such a chain and
// at a group set apart from the one before it (by its length or its marks),
// so a card after an amount is found while a long number in even groups is
// read as one; a longer stretch is read 19 digits at a time, the digits
// after the 19th starting a new one. Percent escapes of UTF-8 characters are
// read as the characters, as often as the text was encoded ("%2520" is a
// blank). The text is then read folded (util/text/fold.h): invisible
// characters do not count, and digits of other scripts and full-width forms
// count as their ASCII digits. The digits of a valid IBAN (iban.h) are no
// card number.
bool card_like(std::string_view text);

} // namespace quv::site::support
