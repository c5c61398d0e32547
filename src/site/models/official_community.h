#pragma once

// The card of the site's official community, read with the account snapshot
// and answered by the community commands.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quv::site::models {

struct OfficialCommunity {
    std::string id;
    std::string slug;
    std::string name;
    std::optional<std::string> about;
    std::optional<std::string> avatar;
    std::optional<std::string> cover;
    // Read leniently: a numeric string counts too.
    std::int64_t members = 0;

    // Reads a card from a value already in memory (the account snapshot's
    // "official" member); null and every non-record value fail.
    static Result<OfficialCommunity> from_value(const nlohmann::json& value);

    bool operator==(const OfficialCommunity&) const = default;

    // All seven keys in order; a missing text as null.
    static const util::json::Table<OfficialCommunity> json_table;
};

} // namespace quv::site::models
