/*
 * Ties the JSON keys of the signed-in user to the members of `SiteUser` in one table, used for
 * reading and writing alike.
 */
#include "site/models/site_user.h"

#include "util/json/record.h"

namespace quv::site::models {

namespace {

using util::json::field;
using util::json::Presence;

constexpr util::json::Record<SiteUser, 6> site_user_record { "struct SiteUser",
    {
        field<&SiteUser::id>("id", Presence::defaulted),
        field<&SiteUser::name>("name", Presence::defaulted),
        field<&SiteUser::email>("email", Presence::defaulted),
        field<&SiteUser::joined>("joined", Presence::defaulted),
        field<&SiteUser::email_verified>("emailVerified", Presence::defaulted),
        field<&SiteUser::locale>("locale", Presence::defaulted),
    } };

} // namespace

// The record is a compile-time constant, so it is ready whenever this definition is initialised.
const util::json::Table<SiteUser> SiteUser::json_table = site_user_record;

} // namespace quv::site::models
