/*
 * Turns the site's notification answer into the record the window receives. The raw structs are
 * read through the tables defined here; `Notifications::from` then takes over the strings of the
 * raw record and pairs each link with a `Route`. The two `to_value` methods write the result as
 * JSON, the outer one building its list by calling the inner one for each entry.
 */
#include "site/models/notification.h"

#include "site/models/lenient.h"
#include "util/json/record.h"

namespace quv::site::models {

namespace {

using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

constexpr Record<RawNotification, 6> raw_notification_record { "struct RawNotification",
    {
        field<&RawNotification::id>("id", defaulted),
        field<&RawNotification::kind>("kind", defaulted),
        field<&RawNotification::text>("text", defaulted),
        field<&RawNotification::link>("link", defaulted),
        field<&RawNotification::at>("at", defaulted),
        field<&RawNotification::read>("read", defaulted),
    } };

// The counters go through `lenient_int` while the list is a plain field. The key "topluluk" fills
// `communities`, which `Notifications::to_value` writes under "communities" instead.
constexpr Record<RawNotifications, 4> raw_notifications_record { "struct RawNotifications",
    {
        lenient_field<&RawNotifications::unread, lenient_int>("unread"),
        lenient_field<&RawNotifications::dm, lenient_int>("dm"),
        lenient_field<&RawNotifications::communities, lenient_int>("topluluk"),
        field<&RawNotifications::items>("items", defaulted),
    } };

} // namespace

const util::json::Table<RawNotification> RawNotification::json_table = raw_notification_record;

const util::json::Table<RawNotifications> RawNotifications::json_table = raw_notifications_record;

Notifications Notifications::from(RawNotifications raw, std::string_view site_host)
{
    Notifications out { raw.unread, raw.dm, raw.communities, {} };
    out.items.reserve(raw.items.size());
    for (auto& item : raw.items) {
        // Declared inside the loop so that an entry without a link starts with no route instead of
        // keeping the previous entry's.
        std::optional<Route> route;
        if (item.link)
            route = Route::from_link(*item.link, site_host);
        // The link may be moved only now: `from_link` has read it through a view, and the route
        // owns copies of what it kept.
        out.items.push_back({ item.id, std::move(item.kind), std::move(item.text), std::move(item.link),
            std::move(route), std::move(item.at), item.read });
    }
    return out;
}

util::json::Ordered Notification::to_value() const
{
    util::json::Ordered out = util::json::Ordered::object();
    out["id"] = id;
    out["kind"] = kind;
    out["text"] = text;
    // Without a link or a route the key is still written, as null.
    out["link"] = link ? util::json::Ordered(*link) : util::json::Ordered();
    out["route"] = route ? route->to_value() : util::json::Ordered();
    out["at"] = at;
    out["read"] = read;
    return out;
}

util::json::Ordered Notifications::to_value() const
{
    util::json::Ordered list = util::json::Ordered::array();
    for (const auto& item : items)
        list.push_back(item.to_value());
    return { { "unread", unread }, { "dm", dm }, { "communities", communities }, { "items", std::move(list) } };
}

} // namespace quv::site::models
