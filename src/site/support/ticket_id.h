#pragma once

// The two words of the support desk every command shares: the ticket id put
// into a path, and the status a ticket is shown with.

#include "site/error/site_error.h"
#include "util/result/result.h"

#include <string>
#include <string_view>

namespace quv::site::support {

// The id trimmed and with ASCII letters lowered; it must then be five groups
// of 8, 4, 4, 4 and 12 hexadecimal digits joined by "-", or the call fails
// with "gecersiz" on "id". The result needs no escaping in a path.
Result<std::string, error::SiteError> ticket_id(std::string_view text);

// "acik", "inceleme" or "cozuldu" as sent (exactly); every other word, the
// empty one included, is "acik".
std::string_view ticket_status(std::string_view word);

} // namespace quv::site::support
