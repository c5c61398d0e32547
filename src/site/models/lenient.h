#pragma once

// The site is loose about the JSON types of some fields: a count may come as
// a number or a numeric string, a flag as a boolean, "1" or a number, a list
// as an array or as a string holding a JSON array. These readers take any
// well-formed value and fall back to 0, none, false or an empty list; only
// the record members that name them use them, every other member is read
// strictly.

#include "util/json/read.h"
#include "util/json/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::models {

std::int64_t lenient_int(const nlohmann::json& value);
std::optional<std::int64_t> lenient_opt_int(const nlohmann::json& value);
bool lenient_bool(const nlohmann::json& value);
// A flag whose absence means "not said": null gives none, any other value
// reads as `lenient_bool` reads it.
std::optional<bool> lenient_opt_bool(const nlohmann::json& value);
std::optional<std::string> lenient_text(const nlohmann::json& value);
std::vector<std::string> lenient_list(const nlohmann::json& value);

// A record field read through one of the readers above: the whole value is
// read first (malformed JSON still fails the record), then converted.
template<auto Member, auto Convert> constexpr auto lenient_field(std::string_view key)
{
    using Owner = typename util::json::detail::MemberOf<decltype(Member)>::Owner;
    auto strict = util::json::field<Member>(key, util::json::Presence::defaulted);
    strict.read = [](util::json::Value& value, Owner& owner, util::json::Cursor& cursor) -> Status {
        nlohmann::json raw;
        QUV_TRY(util::json::read_value(value, raw, cursor));
        owner.*Member = Convert(raw);
        return {};
    };
    return strict;
}

} // namespace quv::site::models
