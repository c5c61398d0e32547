#pragma once

// The stand-in's benchmark document (api/benchmark): a leaderboard of the
// first served items with each one's scores per agent, each tool's power
// combined from the scores beside it (their mean, rounded), each agent's
// race the average of its scores in that table, thirty days of the power
// index, and the market totals; dated by the stand-in's clock, so that the
// page reads it as updated now.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "served_catalog.h"

namespace quv::fake_site {

nlohmann::json seeded_benchmark(const ServedCatalog& catalog, std::int64_t paid_products);

} // namespace quv::fake_site
