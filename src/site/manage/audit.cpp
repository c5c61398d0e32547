/*
 * Fetches one page of a community's audit log and defines how its entries are read and written. An
 * entry needs two records because its keys differ by direction, so Audit has its own read_value
 * and write_value, while AuditPerson and AuditPage use one table each. manage_audit checks its
 * arguments, then sends the request.
 */
#include "site/manage/audit.h"

#include "site/communities/key.h"
#include "site/manage/numbers.h"
#include "site/manage/numeric_cursor.h"
#include "site/manage/path.h"
#include "util/json/record.h"

namespace quv::site::manage {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;

constexpr Record<AuditPerson, 4> person_record { "struct AuditPerson",
    {
        field<&AuditPerson::id>("id", defaulted),
        field<&AuditPerson::name>("name", defaulted),
        field<&AuditPerson::handle>("handle", defaulted),
        models::lenient_field<&AuditPerson::staff, models::lenient_bool>("staff"),
    } };

// Used for reading only. It must fill the same seven fields that audit_answer writes: a field
// added to one record alone would be lost on its way through.
constexpr Record<Audit, 7> raw_audit_record { "struct RawAudit",
    {
        models::lenient_field<&Audit::id, lenient_i64>("id"),
        field<&Audit::actor>("actor", defaulted),
        field<&Audit::action>("action", defaulted),
        field<&Audit::target>("target", defaulted),
        field<&Audit::target_user>("target_user", defaulted),
        field<&Audit::detail>("detail", defaulted),
        models::lenient_field<&Audit::at, lenient_i64>("at"),
    } };

// Used for writing only, so no field here carries a presence or lenient rule. "target_user" leaves
// as "targetUser".
constexpr Record<Audit, 7> audit_answer { "struct Audit",
    {
        field<&Audit::id>("id"),
        field<&Audit::actor>("actor"),
        field<&Audit::action>("action"),
        field<&Audit::target>("target"),
        field<&Audit::target_user>("targetUser"),
        field<&Audit::detail>("detail"),
        field<&Audit::at>("at"),
    } };

constexpr Record<AuditPage, 2> audit_page_record { "struct RawAuditPage",
    {
        field<&AuditPage::items>("items", defaulted),
        models::lenient_field<&AuditPage::next, models::lenient_text>("next"),
    } };

} // namespace

const util::json::Table<AuditPerson> AuditPerson::json_table = person_record;

Status read_value(util::json::Value& value, Audit& out, util::json::Cursor& cursor)
{
    return util::json::read_record(value, out, cursor, raw_audit_record);
}
void write_value(util::json::Ordered& out, const Audit& in)
{
    util::json::write_record(out, in, audit_answer);
}
const util::json::Table<AuditPage> AuditPage::json_table = audit_page_record;

util::json::Ordered AuditPage::to_value() const
{
    return util::json::to_json(*this);
}

client::SiteResult<AuditPage> manage_audit(
    client::SiteClient& client, std::string_view community, std::optional<std::string_view> before)
{
    // Both checks come before the request, so a bad community or cursor returns its error without
    // contacting the site. The checked key and cursor, not the caller's text, go into the address.
    auto key = QUV_TRY(communities::community_key(community));
    auto cursor = QUV_TRY(numeric_cursor(before));
    return client.get_json<AuditPage>(community_path(key, "/denetim") + query({ { "before", cursor } }));
}

} // namespace quv::site::manage
