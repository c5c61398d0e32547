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

constexpr Record<Person, 6> person_record { "struct Person",
    {
        field<&Person::id>("id", defaulted),
        field<&Person::name>("name", defaulted),
        field<&Person::handle>("handle", defaulted),
        field<&Person::mate>("mate", defaulted),
        field<&Person::avatar>("avatar", defaulted),
        lenient_field<&Person::staff, lenient_bool>("staff"),
    } };

constexpr Record<Membership, 3> membership_record { "struct Membership",
    {
        field<&Membership::state>("state", defaulted),
        field<&Membership::role>("role", defaulted),
        lenient_field<&Membership::muted, lenient_bool>("muted"),
    } };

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

Status read_value(util::json::Value& value, Person& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, person_record);
}
void write_value(util::json::Ordered& out, const Person& in)
{
    util::json::write_record(out, in, person_record);
}
Status read_value(util::json::Value& value, Membership& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, membership_record);
}
void write_value(util::json::Ordered& out, const Membership& in)
{
    util::json::write_record(out, in, membership_record);
}
Status read_value(util::json::Value& value, CommunityCan& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, can_record);
}
void write_value(util::json::Ordered& out, const CommunityCan& in)
{
    util::json::write_record(out, in, can_record);
}

} // namespace quv::site::communities
