#pragma once

// Query values of the site's interface: ASCII letters, digits, "-", ".", "_"
// and "~" are kept, every other byte becomes "%XX" with upper-case digits.

#include "util/url/percent.h"

namespace quv::site::models {

using util::url::urlencode;

} // namespace quv::site::models
