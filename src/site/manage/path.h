#pragma once

// The site paths of one community, under its checked key.

#include <string>
#include <string_view>

namespace quv::site::manage {

// "api/communities/{key}" followed by `rest` ("" or "/members", "/chat", …).
inline std::string community_path(std::string_view key, std::string_view rest = "")
{
    return "api/communities/" + std::string(key) + std::string(rest);
}

} // namespace quv::site::manage
