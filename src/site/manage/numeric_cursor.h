#pragma once

// The "before" cursor of the cursor-paged lists: digits only, at most 16.

#include "site/error/site_error.h"
#include "util/result/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::manage {

// The trimmed digits (leading zeros kept), or an empty text for no cursor;
// "gecersiz" on field "before" otherwise.
Result<std::string, error::SiteError> numeric_cursor(std::optional<std::string_view> value);

} // namespace quv::site::manage
