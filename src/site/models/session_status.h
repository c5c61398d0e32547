#pragma once

// The payload of "site-session" and the answer of `site_session`: whether a
// session exists and its user as last read, never the token; whether a
// keyring keeps the session across restarts; and whether a saved session is
// still waiting for the keyring to open it.

#include "site/models/site_user.h"
#include "util/json/write.h"

#include <optional>

namespace quv::site::models {

struct SessionStatus {
    bool signed_in = false;
    std::optional<SiteUser> user;
    // False when no keyring answers: sign-in then lasts for this run only.
    bool keyring = true;
    // True while a saved session waits for a keyring that has not answered
    // yet: signed out for now, and "site-session" brings the outcome.
    bool pending = false;

    // {signedIn, user, protected}; "protected" is always true. "keyring":
    // false follows only when no keyring answers, so that the page can say
    // why sign-in is not kept; "pending": true only while a saved session
    // waits, so that the page keeps checking instead of showing signed out.
    util::json::Ordered to_value() const;

    bool operator==(const SessionStatus&) const = default;
};

} // namespace quv::site::models
