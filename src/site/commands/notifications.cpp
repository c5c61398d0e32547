/*
 * Fetches the user's notifications and marks them as read, using one path for both: a GET lists
 * and a POST marks.
 */
#include "site/commands/notifications.h"

#include "site/commands/applied.h"
#include "site/flow/rules.h"

namespace quv::site::commands {

namespace {

constexpr std::string_view notifications_path = "api/notifications";

} // namespace

SiteResult<models::Notifications> notifications(SiteClient& client)
{
    if (!client.token())
        return fail(error::SiteError::of(error::Kind::Unauthenticated));
    auto raw = QUV_TRY(client.get_json<models::RawNotifications>(notifications_path));
    // When no host can be taken from the base URL, the links are read against an empty host.
    return models::Notifications::from(std::move(raw), flow::host_of(client.base_url()).value_or(""));
}

SiteResult<void> read_notifications(SiteClient& client)
{
    return send_applied(
        client, transport::Method::Post, notifications_path, nlohmann::json { { "okundu", true } });
}

} // namespace quv::site::commands
