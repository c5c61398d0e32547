/*
 * Connects command names to the support functions. Each handler takes the arguments its function
 * needs, calls it with the client it is handed, and returns that function's result as it is. The
 * handlers hold no state of their own; the shared state goes to every binding.
 */
#include "site/support/bind.h"

#include "site/commands/frame.h"
#include "site/support/badges.h"
#include "site/support/tickets.h"

namespace quv::site::support {

using commands::bind_framed;
using dispatch::Arguments;

// Binds in order and stops at the first failure, which is returned; the commands after it are then
// not bound, and nothing here takes back those before it.
Status bind_support_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(bind_framed(dispatcher, "site_support_desk", state,
        [](SiteClient& client, const Arguments&) { return support_desk(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_ticket", state,
        [](SiteClient& client, const Arguments& args) { return ticket_thread(client, args.text("id")); }));
    QUV_TRY(bind_framed(dispatcher, "site_ticket_close", state,
        [](SiteClient& client, const Arguments& args) { return close_ticket(client, args.text("id")); }));
    QUV_TRY(bind_framed(dispatcher, "site_ticket_allow_public", state, [](SiteClient& client, const Arguments& args) {
        return allow_public_ticket(client, args.text("id"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_ticket_reply", state, [](SiteClient& client, const Arguments& args) {
        return reply_ticket(client, args.text("id"), args.text("body"));
    }));
    // The user stays optional up to badges, where its absence selects the session's own key.
    QUV_TRY(bind_framed(dispatcher, "site_badges", state,
        [](SiteClient& client, const Arguments& args) { return badges(client, args.optional_text("user")); }));
    // The handler gets the ticket as a NewTicket, so it leaves the arguments unread. As the last
    // binding, its status is the function's result.
    return commands::bind_framed_with<NewTicket>(dispatcher, "site_ticket_create", state, "ticket",
        [](SiteClient& client, const Arguments&, const NewTicket& ticket) {
            return create_ticket(client, ticket);
        });
}

} // namespace quv::site::support
