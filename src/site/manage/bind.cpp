/*
 * Connects each command name to the function that does its work. The handlers hold no logic beyond
 * taking arguments by name and type and passing them on with the client; they capture nothing, and
 * the shared state goes to the binding helpers. Binding runs from top to bottom and stops at the
 * first failure, which is returned; bindings made before it are not undone here.
 */
#include "site/manage/bind.h"

#include "site/commands/frame.h"
#include "site/manage/audit.h"
#include "site/manage/edit.h"
#include "site/manage/insights.h"
#include "site/manage/members.h"
#include "site/manage/moderation.h"
#include "site/manage/page.h"
#include "site/manage/pictures.h"
#include "site/manage/visit.h"

namespace quv::site::manage {

using client::SiteClient;
using commands::bind_framed;
using dispatch::Arguments;

Status bind_manage_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(bind_framed(dispatcher, "site_manage_page", state,
        [](SiteClient& client, const Arguments& args) { return manage_page(client, args.text("id")); }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_members", state, [](SiteClient& client, const Arguments& args) {
        // The text is kept in a local because the view passed on points into it; the local must
        // live until manage_members returns. The audit handler below does the same.
        auto before = args.optional_text("before");
        // A missing "team" counts as false. has is asked first, so boolean is called only when the
        // argument is present.
        return manage_members(client, args.text("id"), args.text("list"), args.has("team") && args.boolean("team"),
            before ? std::optional<std::string_view>(*before) : std::nullopt);
    }));
    // Here the helper also takes a type and an argument name: the handler receives "action" as a
    // ready MemberAction and reads only "id" itself. The edit and visit commands follow the same
    // form.
    QUV_TRY(commands::bind_framed_with<MemberAction>(dispatcher, "site_manage_member", state, "action",
        [](SiteClient& client, const Arguments& args, const MemberAction& action) {
            return manage_member(client, args.text("id"), action);
        }));
    QUV_TRY(commands::bind_framed_with<CommunityEdit>(dispatcher, "site_manage_edit", state, "edit",
        [](SiteClient& client, const Arguments& args, const CommunityEdit& edit) {
            return manage_edit(client, args.text("id"), edit);
        }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_delete", state,
        [](SiteClient& client, const Arguments& args) { return manage_delete(client, args.text("id")); }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_media_upload", state, [](SiteClient& client, const Arguments& args) {
        return manage_media_upload(client, args.text("id"), args.text("kind"), args.text("dataUrl"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_media_remove", state, [](SiteClient& client, const Arguments& args) {
        return manage_media_remove(client, args.text("id"), args.text("kind"));
    }));
    // A topic is addressed by its own "topic" argument, so unlike its neighbours this command
    // takes no community "id".
    QUV_TRY(bind_framed(dispatcher, "site_manage_topic", state, [](SiteClient& client, const Arguments& args) {
        return manage_topic(client, args.text("topic"), args.text("action"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_chat_delete", state, [](SiteClient& client, const Arguments& args) {
        return manage_chat_delete(client, args.text("id"), args.integer("message"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_audit", state, [](SiteClient& client, const Arguments& args) {
        auto before = args.optional_text("before");
        return manage_audit(
            client, args.text("id"), before ? std::optional<std::string_view>(*before) : std::nullopt);
    }));
    QUV_TRY(bind_framed(dispatcher, "site_manage_insights", state, [](SiteClient& client, const Arguments& args) {
        return manage_insights(client, args.text("id"), args.unsigned_32("days"));
    }));
    // The last binding is returned directly, so its status becomes that of the whole function. A
    // command added after it needs this one wrapped in QUV_TRY.
    return commands::bind_framed_with<Visit>(dispatcher, "site_community_visit", state, "visit",
        [](SiteClient& client, const Arguments& args, const Visit& visit) {
            return community_visit(client, args.text("id"), visit);
        });
}

} // namespace quv::site::manage
