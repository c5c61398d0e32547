#pragma once

// The site paths of one community, under its checked key, and the query
// builder of the management calls.

#include "site/client/query.h"

#include <string>
#include <string_view>

namespace quv::site::manage {

using client::query;

// "api/communities/{key}" followed by `rest` ("" or "/members", "/chat", …).
inline std::string community_path(std::string_view key, std::string_view rest = "")
{
    return "api/communities/" + std::string(key) + std::string(rest);
}

} // namespace quv::site::manage
