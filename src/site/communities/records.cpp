/*
 * Holds the key tables of the records that several community answers share: a person, a membership
 * and a set of permissions. Texts that are absent keep their defaults, and flags and numbers go
 * through lenient readers.
 */
#include "site/communities/records.h"

#include "site/models/lenient.h"
#include "util/json/record.h"

namespace quv::site::communities {

namespace {

using models::lenient_bool;
using models::lenient_field;
using models::lenient_int;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

// As a record may also come as an array of its values, the order of the fields is part of the
// format here and in the tables below.
constexpr Record<Person, 6> person_record { "struct Person",
    {
        field<&Person::id>("id", defaulted),
        field<&Person::name>("name", defaulted),
        field<&Person::handle>("handle", defaulted),
        field<&Person::mate>("mate", defaulted),
        field<&Person::avatar>("avatar", defaulted),
        lenient_field<&Person::staff, lenient_bool>("staff"),
    } };

// As an array, ["uye", "sahip", true] reads as state, role and muted. An absent state stays none,
// which the community page takes as no membership.
constexpr Record<Membership, 3> membership_record { "struct Membership",
    {
        field<&Membership::state>("state", defaulted),
        field<&Membership::role>("role", defaulted),
        lenient_field<&Membership::muted, lenient_bool>("muted"),
    } };

// `perms` is a number among flags, so it needs the integer reader to keep its bits.
constexpr Record<CommunityCan, 7> can_record { "struct CommunityCan",
    {
        lenient_field<&CommunityCan::post, lenient_bool>("post"),
        lenient_field<&CommunityCan::chat, lenient_bool>("chat"),
        lenient_field<&CommunityCan::manage, lenient_bool>("manage"),
        lenient_field<&CommunityCan::join, lenient_bool>("join"),
        lenient_field<&CommunityCan::request, lenient_bool>("request"),
        lenient_field<&CommunityCan::owner, lenient_bool>("owner"),
        lenient_field<&CommunityCan::perms, lenient_int>("perms"),
    } };

} // namespace

const util::json::Table<Person> Person::json_table = person_record;

const util::json::Table<Membership> Membership::json_table = membership_record;

const util::json::Table<CommunityCan> CommunityCan::json_table = can_record;

} // namespace quv::site::communities
