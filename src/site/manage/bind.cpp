#include "site/manage/bind.h"

#include "site/commands/frame.h"
#include "site/manage/members.h"
#include "site/manage/page.h"

namespace quv::site::manage {

using client::SiteClient;
using commands::bind_framed;
using shell::Arguments;

Status bind_manage_commands(shell::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(bind_framed(dispatcher, "site_manage_page", state,
        [](SiteClient& client, const Arguments& args) { return manage_page(client, args.text("id")); }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_members", state, [](SiteClient& client, const Arguments& args) {
        auto before = args.optional_text("before");
        return manage_members(client, args.text("id"), args.text("list"), args.has("team") && args.boolean("team"),
            before ? std::optional<std::string_view>(*before) : std::nullopt);
    }));
    return commands::bind_framed_with<MemberAction>(dispatcher, "site_manage_member", state, "action",
        [](SiteClient& client, const Arguments& args, const MemberAction& action) {
            return manage_member(client, args.text("id"), action);
        });
}

} // namespace quv::site::manage
