#pragma once

// The site's answer to an unlock of a bundle or a product, read strictly.

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quv::site::models {

struct Unlock {
    // The site's word for the outcome, passed on unread.
    std::string status;
    // The credits the unlock cost.
    std::optional<std::int64_t> cost;
    std::optional<bool> free;

    // {status, cost, free}: cost and free are null when the site left them out.
    util::json::Ordered to_value() const;

    bool operator==(const Unlock&) const = default;

    static const util::json::Table<Unlock> json_table;
};

} // namespace quv::site::models
