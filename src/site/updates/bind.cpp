/*
 * Registers five site commands, each a small lambda that takes its named arguments from the call
 * and hands them with the client to the matching operation. All registrations receive the same
 * shared state. They run in order and stop at the first failure, which leaves the later names
 * unregistered.
 */
#include "site/updates/bind.h"

#include "site/commands/frame.h"
#include "site/updates/summary.h"
#include "site/updates/updates.h"

namespace quv::site::updates {

using commands::bind_framed;
using dispatch::Arguments;

Status bind_update_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(bind_framed(dispatcher, "site_my_updates", state,
        [](SiteClient& client, const Arguments&) { return my_updates(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_skill_updates", state,
        [](SiteClient& client, const Arguments& args) { return skill_updates(client, args.text("skill")); }));
    QUV_TRY(bind_framed(dispatcher, "site_community_updates", state,
        [](SiteClient& client, const Arguments& args) { return community_updates(client, args.text("id")); }));
    QUV_TRY(bind_framed(dispatcher, "site_benchmark_summary", state,
        [](SiteClient& client, const Arguments&) { return benchmark_summary(client); }));
    // The version is the only optional argument; `announce_update` treats none and a blank one
    // alike.
    return bind_framed(dispatcher, "site_announce_update", state, [](SiteClient& client, const Arguments& args) {
        return announce_update(client, args.text("skill"), args.optional_text("version"), args.text("note"));
    });
}

} // namespace quv::site::updates
