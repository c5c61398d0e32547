#pragma once

// The answer {id} of the site's create calls (topics, comments, community
// topics, paid skills).

#include "util/json/read.h"
#include "util/json/write.h"

#include <string>

namespace quv::site::models {

struct Created {
    std::string id;

    // {"id": "..."}: the answer of the create commands.
    util::json::Ordered to_value() const;

    bool operator==(const Created&) const = default;
};

Status read_value(util::json::Value& value, Created& out, util::json::Cursor& cursor);

} // namespace quv::site::models
