#pragma once

// The key that names one community in the site's paths.

#include "site/error/site_error.h"
#include "util/result/result.h"

#include <string>
#include <string_view>

namespace quv::site::communities {

// A checked path segment (`client::path_id`) in ASCII lower case; a refused
// value fails as "gecersiz" on field "community", whatever the argument is
// called.
Result<std::string, error::SiteError> community_key(std::string_view value);

} // namespace quv::site::communities
