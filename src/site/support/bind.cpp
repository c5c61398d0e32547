#include "site/support/bind.h"

#include "site/commands/frame.h"
#include "site/support/tickets.h"

namespace quv::site::support {

using commands::bind_framed;
using shell::Arguments;

Status bind_support_commands(shell::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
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
    // The ticket is read before the frame starts: an unreadable one is an
    // argument error, answered as text like every other.
    return dispatcher.bind("site_ticket_create", [state](const Arguments& args, shell::CommandContext& context) {
        auto ticket = commands::read_argument<NewTicket>(args, "ticket");
        if (!ticket)
            return shell::Answer::failure_text(std::move(ticket).error());
        std::shared_ptr<SiteClient> client = state->client;
        return commands::run_in_frame(*client, context,
            [&](SiteClient& held) { return commands::as_answer(create_ticket(held, *ticket)); });
    });
}

} // namespace quv::site::support
