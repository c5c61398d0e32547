#pragma once

// The signed-in user's privacy and notification settings on the site. A
// change is a patch of some of the eight settable values, each checked
// against the values the site accepts before anything is sent.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace quv::site::people {

using client::SiteClient;
using client::SiteResult;

struct Settings {
    std::int64_t profile_public = 0;
    std::int64_t discoverable = 0;
    std::int64_t allow_connect = 0;
    std::int64_t allow_message = 0;
    // Bit sets.
    std::int64_t show_activity = 0;
    std::int64_t notify_app = 0;
    std::int64_t notify_mail = 0;
    std::int64_t mail_news = 0;
    // Not settable.
    bool verified = false;
    bool publisher = false;

    static const util::json::Table<Settings> json_table;
};

// Whether a patch may set `key` to `value` (compared unsigned, so every
// negative value is refused).
bool setting_allowed(std::string_view key, std::int64_t value);

SiteResult<Settings> people_settings(SiteClient& client);
// An empty patch or any refused pair: "gecersiz" on field "settings".
SiteResult<Settings> people_settings_update(SiteClient& client, const std::map<std::string, std::int64_t>& patch);

} // namespace quv::site::people
