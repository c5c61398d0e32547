#pragma once

// The process's quit as every HTTP client sees it. Once asked, each transfer
// under way ends at libcurl's next progress call (about a second at most,
// whatever the peer does or does not send) and every later one fails before
// it connects, both as `FailureKind::Cancelled`. The login keyring ends its
// calls on the same quit. There is no way back: the process is on its way
// out.

#include <stop_token>

namespace quv::util::http {

void quit_all_transfers();

// Stop is requested once the quit was asked; the default stop of every
// client.
[[nodiscard]] std::stop_token quit_token();

} // namespace quv::util::http
