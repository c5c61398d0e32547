#pragma once

// Requests whose answer the application throws away: the site applied the
// change once it answered 2xx, so the body is not read at all. An empty or
// non-JSON body after a change must not be reported as a failure, or the user
// would retry a change that already happened.

#include "site/client/site_client.h"

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::commands {

client::SiteResult<void> send_applied(client::SiteClient& client, transport::Method method,
    std::string_view path, const std::optional<nlohmann::json>& body = std::nullopt,
    error::FieldTable table = {});

} // namespace quv::site::commands
