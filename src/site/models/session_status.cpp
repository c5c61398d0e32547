/*
 * Writes the session's state for the page; "keyring" and "pending" appear only in the unusual
 * case, so their absence means normal.
 */
#include "site/models/session_status.h"

namespace quv::site::models {

util::json::Ordered SessionStatus::to_value() const
{
    util::json::Ordered out = util::json::Ordered::object();
    out["signedIn"] = signed_in;
    util::json::write_value(out["user"], user);
    out["protected"] = true;
    if (!keyring)
        out["keyring"] = false;
    if (pending)
        out["pending"] = true;
    return out;
}

} // namespace quv::site::models
