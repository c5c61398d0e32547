#pragma once

// The user's notifications: the site's answer (three unread counters read
// leniently, the notifications strictly) and the record the window gets,
// where each link also names the screen of the application that shows it.

#include "site/models/route.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::models {

struct RawNotification {
    std::int64_t id = 0;
    std::string kind;
    std::string text;
    std::optional<std::string> link;
    std::string at;
    bool read = false;

    static const util::json::Table<RawNotification> json_table;
};

struct RawNotifications {
    std::int64_t unread = 0;
    std::int64_t dm = 0;
    // The site's unread count of the communities ("topluluk").
    std::int64_t communities = 0;
    std::vector<RawNotification> items;

    static const util::json::Table<RawNotifications> json_table;
};

struct Notification {
    std::int64_t id = 0;
    std::string kind;
    std::string text;
    std::optional<std::string> link;
    // Set whenever there is a link, an empty one included.
    std::optional<Route> route;
    std::string at;
    bool read = false;

    util::json::Ordered to_value() const;
};

struct Notifications {
    std::int64_t unread = 0;
    std::int64_t dm = 0;
    std::int64_t communities = 0;
    std::vector<Notification> items;

    // Every notification in the site's order, its link read as a route of
    // the site at `site_host`.
    static Notifications from(RawNotifications raw, std::string_view site_host);

    // {unread, dm, communities, items}.
    util::json::Ordered to_value() const;
};

} // namespace quv::site::models
