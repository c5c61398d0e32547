/*
 * Turns a release and the update status into JSON objects, each writer first replacing whatever
 * the output held with an empty object.
 */
#include "app_update/status.h"

namespace quv::app_update {

void write_value(util::json::Ordered& out, const Release& release)
{
    out = util::json::Ordered::object();
    out["version"] = release.version;
    util::json::write_value(out["notes"], release.notes);
    util::json::write_value(out["date"], release.date);
}

void write_value(util::json::Ordered& out, const Status& status)
{
    using util::json::write_value;
    out = util::json::Ordered::object();
    // Derived from the reason, so the two cannot disagree: "not-installed" gives false, no reason
    // gives true.
    out["supported"] = !status.reason.has_value();
    write_value(out["reason"], status.reason);
    out["current"] = status.current;
    out["auto"] = status.auto_update;
    write_value(out["lastChecked"], status.last_checked);
    write_value(out["attempts"], status.attempts);
    write_value(out["justUpdated"], status.just_updated);
    write_value(out["ready"], status.ready);
}

} // namespace quv::app_update
