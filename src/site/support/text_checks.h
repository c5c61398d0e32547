#pragma once

// The checks a support text passes before it may leave the machine: invisible
// and control characters removed, lengths bounded, and anything that looks
// like a payment card number refused. Nothing here logs the text it checks.

#include "site/error/site_error.h"
#include "site/support/card_number.h"
#include "util/result/result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quv::site::support {

// Removes control characters (tab, line feed and carriage return stay) and
// invisible format characters, trims white space and bounds the length in
// UTF-16 code units: "required", "too-short" or "too-long" on `field`.
Result<std::string, error::SiteError> clean(
    std::string_view text, std::size_t min, std::size_t max, std::string_view field);

// 3 to 64 bytes of ASCII letters, digits, "-" and "_"; not trimmed.
bool transaction_id(std::string_view text);
// Whether the text has the length of a transaction id, 3 to 64 bytes.
bool transaction_id_length(std::string_view text);

} // namespace quv::site::support
