#pragma once

// Requests whose answer the application throws away: the site applied the
// change once it answered 2xx, whether it said more or nothing. Only a 2xx
// that the site cannot have written fails: a captive portal or proxy answers
// a request with its own HTML page and status 200, and the change never
// reached the site.

#include "site/client/site_client.h"

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::commands {

// The one rule for a 2xx answer to a change: an empty body (white space
// only counts as empty) or one JSON document is applied; anything else is
// server "bad-response" with the answer's status.
client::SiteResult<void> applied_answer(const transport::Response& response);

// Sends the change and judges its 2xx answer by `applied_answer`.
client::SiteResult<void> send_applied(client::SiteClient& client, transport::Method method,
    std::string_view path, const std::optional<nlohmann::json>& body = std::nullopt,
    error::FieldTable table = {});

} // namespace quv::site::commands
