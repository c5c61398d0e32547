#pragma once

// The page a flow window shows in place of one that could not load (no
// network, a host that does not answer): a short note in the interface's
// language and a Close button, instead of the web view's raw error text.

#include <string>
#include <string_view>

namespace quv::desktop::linux_host {

// The address the page's Close button opens; the flow window closes itself
// when asked for it and never loads it. The page is shown as about:blank, so
// the address differs from it by more than a fragment: a fragment alone
// would only scroll the page, and the window would never be asked.
inline constexpr std::string_view flow_close_uri = "about:blank?quv-close-window";

// The page in `language` ("tr" for Turkish; English for any other).
std::string flow_failure_page(std::string_view language);

} // namespace quv::desktop::linux_host
