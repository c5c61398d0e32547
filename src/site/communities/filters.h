#pragma once

// The filters of the community lists: the search text and the category key.

#include "site/error/site_error.h"
#include "util/result/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::communities {

// Trimmed, then cut to its first 60 characters; "" for none.
std::string search_text(const std::optional<std::string>& q);

// Trimmed; "" for none; otherwise 1 to 24 bytes of a-z, else "gecersiz" on
// field "category".
Result<std::string, error::SiteError> category(std::string_view value);

} // namespace quv::site::communities
