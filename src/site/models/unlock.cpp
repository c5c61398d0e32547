/*
 * Gives the unlock answer its JSON layout, used both to read it from the site and to write it out.
 */
#include "site/models/unlock.h"

#include "util/json/record.h"

namespace quv::site::models {

namespace {

using util::json::field;

using util::json::Presence::defaulted;

// A cost left out stays apart from a cost of 0 because the member is optional.
constexpr util::json::Record<Unlock, 3> unlock_record { "struct Unlock",
    {
        field<&Unlock::status>("status", defaulted),
        field<&Unlock::cost>("cost", defaulted),
        field<&Unlock::free>("free", defaulted),
    } };

} // namespace

const util::json::Table<Unlock> Unlock::json_table = unlock_record;

util::json::Ordered Unlock::to_value() const
{
    return util::json::to_json(*this);
}

} // namespace quv::site::models
