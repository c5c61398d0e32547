#pragma once

// Finds the bank account numbers (IBANs) in a text, so that the card test
// does not read their digits as a card: a refund request names the account
// to pay, and a stretch of an IBAN's digits passes the Luhn check as often as
// any other number does.

#include <string>
#include <string_view>

namespace quv::site::support {

// The text with every valid IBAN cut down to its country code. An IBAN is
// valid when it starts with the two letters of a country that has IBANs
// (either case) and two check digits, has that country's length, and passes
// the ISO 13616 check (modulo 97). It is written as one word or in the
// printed form, groups of four joined by single blanks, and a letter or
// digit right after it makes it no IBAN. The lengths come from
// data/iban-lengths.json, which the page reads too.
std::string without_ibans(std::string_view text);

} // namespace quv::site::support
