#pragma once

#include <webkit2/webkit2.h>

namespace quv::desktop::linux_host {

// Serves the embedded front end under app://localhost/ with its media types
// and the content security policy as a header.
void register_app_scheme(WebKitWebContext* context);

} // namespace quv::desktop::linux_host
