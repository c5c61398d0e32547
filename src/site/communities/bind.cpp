#include "site/communities/bind.h"

#include "site/commands/frame.h"
#include "site/communities/create.h"
#include "site/communities/lists.h"
#include "site/communities/page.h"

namespace quv::site::communities {

using commands::bind_framed;
using commands::bind_framed_with;
using shell::Arguments;

Status bind_community_commands(shell::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(bind_framed(dispatcher, "site_communities", state, [](SiteClient& client, const Arguments& args) {
        return communities(client, args.optional_text("q"), args.optional_text("category"),
            args.has("newest") && args.boolean("newest"), args.optional_text("before"));
    }));
    QUV_TRY(bind_framed(
        dispatcher, "site_communities_mine", state, [](SiteClient& client, const Arguments& args) {
            return communities_mine(client, args.text("list"), args.optional_text("before"));
        }));
    QUV_TRY(bind_framed(dispatcher, "site_community_official", state,
        [](SiteClient& client, const Arguments&) { return official_community(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_community", state,
        [](SiteClient& client, const Arguments& args) { return community(client, args.text("id")); }));
    return bind_framed_with<NewCommunity>(dispatcher, "site_community_create", state, "community",
        [](SiteClient& client, const Arguments&, const NewCommunity& community) {
            return community_create(client, community);
        });
}

} // namespace quv::site::communities
