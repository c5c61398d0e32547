#pragma once

// The language the interface shows, as the main window's document says it
// (its `lang`: "en" or "tr"): what the host's own windows and pages (a flow
// window's failure page, the folder chooser's title) are worded in.

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

namespace quv::desktop::linux_host {

// On the main thread: asks `view`'s document for its language and calls
// `answer` with it on the main loop, or with "" when there is no view or the
// document does not say (it then gets English).
void ask_interface_language(WebKitWebView* view, std::function<void(const std::string&)> answer);

} // namespace quv::desktop::linux_host
