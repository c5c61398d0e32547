#pragma once

// The payload of "site-session" and the answer of `site_session`: whether a
// session exists and its user as last read, never the token.

#include "site/models/site_user.h"
#include "util/json/write.h"

#include <optional>

namespace quv::site::models {

struct SessionStatus {
    bool signed_in = false;
    std::optional<SiteUser> user;

    // {signedIn, user, protected}; "protected" is always true.
    util::json::Ordered to_value() const;

    bool operator==(const SessionStatus&) const = default;
};

} // namespace quv::site::models
