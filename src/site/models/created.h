#pragma once

// The answer {id} of the site's create calls (topics, comments, community
// topics, paid skills).

#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <string>

namespace quv::site::models {

struct Created {
    std::string id;

    // {"id": "..."}: the answer of the create commands.
    util::json::Ordered to_value() const;

    bool operator==(const Created&) const = default;

    static const util::json::Table<Created> json_table;
};

} // namespace quv::site::models
