#pragma once

// The site's benchmark summary: the field results of the reported tasks over
// its window, in total and by agent, model, day and skill, in a fixed shape.
// Counts are rounded and never negative; figures are any finite number the
// site sends. Every object is written with its keys in byte order.

#include "site/client/site_client.h"

#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::updates {

// The row kinds: "agents", "models", "days" and "skills".
enum class RowKind { agent, model, day, skill };

// A row under its name member with the figures of its kind; none when it
// has no name that is not blank.
std::optional<nlohmann::json> row_of(RowKind kind, const nlohmann::json& element);

// The written summary of a site answer object; never fails.
nlohmann::json summary_of(const nlohmann::json& answer);

// An answer that is JSON but not an object is "bad-response" with status
// 200.
client::SiteResult<nlohmann::json> benchmark_summary(client::SiteClient& client);

} // namespace quv::site::updates
