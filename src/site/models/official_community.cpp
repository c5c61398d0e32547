#include "site/models/official_community.h"

#include "site/models/lenient.h"
#include "util/json/record.h"

namespace quv::site::models {

namespace {

using util::json::field;
using util::json::Presence;

constexpr util::json::Record<OfficialCommunity, 7> official_record { "struct OfficialCommunity",
    {
        field<&OfficialCommunity::id>("id", Presence::defaulted),
        field<&OfficialCommunity::slug>("slug", Presence::defaulted),
        field<&OfficialCommunity::name>("name", Presence::defaulted),
        field<&OfficialCommunity::about>("about", Presence::defaulted),
        field<&OfficialCommunity::avatar>("avatar", Presence::defaulted),
        field<&OfficialCommunity::cover>("cover", Presence::defaulted),
        lenient_field<&OfficialCommunity::members, lenient_int>("members"),
    } };

} // namespace

const util::json::Table<OfficialCommunity> OfficialCommunity::json_table = official_record;

Result<OfficialCommunity> OfficialCommunity::from_value(const nlohmann::json& value)
{
    // The value's text goes through the same reader as an answer's card, so
    // both paths keep one set of rules.
    return util::json::read_text<OfficialCommunity>(value.dump(), util::json::Positions::hidden);
}

} // namespace quv::site::models
