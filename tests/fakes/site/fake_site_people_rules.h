#pragma once

// What the parts of `FakeSitePeople` share: the answers and the reading of
// request members.

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

namespace quv::fakes::people_rules {

inline void answer_json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// A member's text, empty when it is missing or not a string.
inline std::string text_of(const nlohmann::json& record, const char* key)
{
    auto at = record.find(key);
    return at != record.end() && at->is_string() ? at->get<std::string>() : std::string();
}

// The relation of `viewer` to `other` in a table of viewer id to {other
// id: "out", "in" or "on"}: one of those, or "none".
inline std::string relation(const nlohmann::json& connections, const std::string& viewer, const std::string& other)
{
    auto row = connections.find(viewer);
    if (row == connections.end())
        return "none";
    auto state = row->find(other);
    return state == row->end() ? "none" : state->get<std::string>();
}

inline std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace quv::fakes::people_rules
