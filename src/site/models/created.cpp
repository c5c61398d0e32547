/*
 * Ties the id of a newly created item to the JSON member "id", which may be missing when read, and
 * writes it back as an object.
 */
#include "site/models/created.h"

#include "util/json/record.h"

namespace quv::site::models {

namespace {

constexpr util::json::Record<Created, 1> created_record { "struct Created",
    { util::json::field<&Created::id>("id", util::json::Presence::defaulted) } };

} // namespace

const util::json::Table<Created> Created::json_table = created_record;

util::json::Ordered Created::to_value() const
{
    return util::json::to_json(*this);
}

} // namespace quv::site::models
