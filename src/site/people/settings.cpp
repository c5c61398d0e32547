/*
 * Reads and changes the signed-in user's settings through one path: a GET fetches them, a POST
 * sends a patch. Both answers are decoded through the same record into a full Settings, so an
 * update returns what the site answered, not an echo of the patch. Before a patch goes out, each
 * pair is held against a table of upper bounds, with one key handled apart.
 */
#include "site/people/settings.h"

#include "site/people/readers.h"
#include "util/json/record.h"

#include <array>

namespace quv::site::people {

namespace {

using error::Kind;
using error::SiteError;

constexpr std::string_view settings_path = "api/settings";

constexpr util::json::Record<Settings, 10> settings_record { "struct Settings",
    {
        people_field<&Settings::profile_public, models::lenient_int>("profile_public"),
        people_field<&Settings::discoverable, models::lenient_int>("discoverable"),
        people_field<&Settings::allow_connect, models::lenient_int>("allow_connect"),
        people_field<&Settings::allow_message, models::lenient_int>("allow_message"),
        people_field<&Settings::show_activity, models::lenient_int>("show_activity"),
        people_field<&Settings::notify_app, models::lenient_int>("notify_app"),
        people_field<&Settings::notify_mail, models::lenient_int>("notify_mail"),
        people_field<&Settings::mail_news, models::lenient_int>("mail_news"),
        people_field<&Settings::verified, models::lenient_bool>("verified"),
        people_field<&Settings::publisher, models::lenient_bool>("publisher"),
    } };

struct Settable {
    std::string_view key;
    // The highest value accepted, itself included; the lowest is 0 for each key. For a bit set, 15
    // admits every mix of the four lowest bits and 127 every mix of the seven lowest.
    std::uint64_t max;
};

// Connection requests (allow_connect) are open to everyone (2) or to no one
// (0), so that key has no range.
constexpr std::array<Settable, 7> settable = { {
    { "profile_public", 1 },
    { "discoverable", 1 },
    { "allow_message", 2 },
    { "show_activity", 15 },
    { "notify_app", 127 },
    { "notify_mail", 127 },
    { "mail_news", 1 },
} };

} // namespace

bool setting_allowed(std::string_view key, std::int64_t value)
{
    // The cast turns -1 into 18446744073709551615, which is above every max, so one upper
    // comparison covers both ends of the range.
    auto number = static_cast<std::uint64_t>(value);
    if (key == "allow_connect")
        return number == 0 || number == 2;
    for (const auto& row : settable)
        if (row.key == key)
            return number <= row.max;
    // Unknown keys end here, and so do "verified" and "publisher", which are read but have no row
    // above.
    return false;
}

SiteResult<Settings> people_settings(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return client.get_json<Settings>(settings_path);
}

SiteResult<Settings> people_settings_update(SiteClient& client, const std::map<std::string, std::int64_t>& patch)
{
    if (patch.empty())
        return fail(SiteError::invalid("gecersiz", "settings"));
    nlohmann::json body = nlohmann::json::object();
    // The body is sent only after the whole loop has passed, so a patch is never sent in part:
    // with notify_app 127 and mail_news 2, the 2 is over its max of 1 and neither value goes out.
    for (const auto& [key, value] : patch) {
        if (!setting_allowed(key, value))
            return fail(SiteError::invalid("gecersiz", "settings"));
        body[key] = value;
    }
    return client.post_json<Settings>(settings_path, body);
}

const util::json::Table<Settings> Settings::json_table = settings_record;

} // namespace quv::site::people
