#pragma once

// The install's registration with the site and the signature of requests
// made with its credentials.

#include <cstdint>
#include <string_view>

#include "reports/credentials.h"
#include "reports/locked.h"
#include "reports/transport.h"
#include "util/http/message.h"
#include "util/result/result.h"

namespace quv::site::vault::keyed {
class KeyStore;
}

namespace quv::reports {

inline constexpr std::string_view waiting_to_register_text = "Waiting to register measurement.";
inline constexpr std::string_view unexpected_registration_text = "Unexpected registration response.";

// The stored credentials, or new ones from the site, sealed with `keys`;
// new ones that cannot be sealed serve for the rest of the run. The store is
// locked only to read and to write its files, never during the request; the
// caller holds the sender lock, so that the install registers once. After a
// 429 nothing is asked until the site's wait has passed.
[[nodiscard]] Result<Credentials> register_install(
    ReportsLock& reports, const Transport& transport, site::vault::keyed::KeyStore& keys, std::int64_t now);

// After the site refused the install's signature: the measurement
// inventory goes back into the queue while measurement is on, since what the
// site had of this install is gone, and the credentials are removed, so that
// the next send registers anew. Takes the store lock.
[[nodiscard]] Status forget_refused_install(ReportsLock& reports, std::int64_t now);

// "x-quv-install" and "x-quv-imza" for these exact body bytes.
[[nodiscard]] util::http::Headers signature_headers(const Credentials& credentials, std::string_view body);

} // namespace quv::reports
