#pragma once

// The ids of a query's answer, in order: what most query tests compare.

#include <string>
#include <vector>

#include "core/query/query.h"

namespace quv::testing {

inline std::vector<std::string> page_ids(const core::CatalogPage& page)
{
    std::vector<std::string> out;
    for (const auto& item : page.items)
        out.push_back(item.id);
    return out;
}

} // namespace quv::testing
