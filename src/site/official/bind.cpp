/*
 * Registers seven commands, each a small lambda that takes its arguments out of the call by name
 * and hands them to the function doing the work. The lambdas judge no values themselves: ranges,
 * ids and the session are checked in the called functions. Binding stops at the first failure and
 * returns it, so later commands are then not tried.
 */
#include "site/official/bind.h"

#include "site/commands/frame.h"
#include "site/official/community_calls.h"
#include "site/official/my_badges.h"
#include "site/official/news.h"
#include "site/official/picks.h"
#include "site/official/publishers.h"

namespace quv::site::official {

using commands::bind_framed;
using dispatch::Arguments;

Status bind_official_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    // The shared state is passed without a move because every later bind needs it again.
    QUV_TRY(bind_framed(
        dispatcher, "site_official_publishers", state, [](SiteClient& client, const Arguments& args) {
            auto filter = args.optional_text("filter").value_or(std::string(default_filter));
            // Only an absent page becomes page 1; a given 0 goes through and is refused by
            // official_publishers.
            auto page = args.has("page") ? args.unsigned_32("page") : first_page;
            return official_publishers(client, filter, page);
        }));
    QUV_TRY(bind_framed(dispatcher, "site_follow", state, [](SiteClient& client, const Arguments& args) {
        return follow(client, args.text("user"), args.boolean("on"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_follows", state,
        [](SiteClient& client, const Arguments& args) { return follows(client, args.text_list("users")); }));
    QUV_TRY(bind_framed(dispatcher, "site_official_news", state, [](SiteClient& client, const Arguments& args) {
        return official_news(client, args.has("page") ? args.unsigned_32("page") : first_page);
    }));
    QUV_TRY(bind_framed(dispatcher, "site_community_chat_delete", state, [](SiteClient& client, const Arguments& args) {
        // The message number is read as a signed integer, so 0 or -1 gets as far as the check in
        // community_chat_delete.
        return community_chat_delete(client, args.text("id"), args.integer("message"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_community_my_badges", state,
        [](SiteClient& client, const Arguments& args) { return community_my_badges(client, args.text("id")); }));
    return bind_framed(dispatcher, "site_official_picks", state,
        [](SiteClient& client, const Arguments&) { return official_picks(client); });
}

} // namespace quv::site::official
