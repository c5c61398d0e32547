#pragma once

// The signed-in user's notifications: the list with its unread counters,
// and marking them all as read. Only the listing checks the session
// locally; marking sends without one and reports the site's refusal.

#include "site/client/site_client.h"
#include "site/models/notification.h"

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

// Each link is read as a route of the site the client talks to.
SiteResult<models::Notifications> notifications(SiteClient& client);

// Marks every notification as read; the site applied it once it answered
// 2xx, whatever its body.
SiteResult<void> read_notifications(SiteClient& client);

} // namespace quv::site::commands
