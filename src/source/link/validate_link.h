#pragma once

// The check every link passes before the application hands it to the
// desktop's opener: only plain https addresses of a host, never credentials.

#include <string_view>

#include "util/result/result.h"
#include "util/url/url.h"

namespace quv::source {

// "Geçersiz bağlantı." for a text that is no address; "Yalnızca HTTPS
// kaynak bağlantıları açılabilir." for any address but https with a host and
// without user name or password; otherwise the parsed address, whose
// normalised text is what gets opened.
Result<util::url::Url> validate_link(std::string_view text);

} // namespace quv::source
