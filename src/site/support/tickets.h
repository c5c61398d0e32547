#pragma once

// The support desk's client operations: reading the desk and a ticket's
// thread, opening, answering, closing and sharing tickets. Every one needs a
// session; the argument checks come first, so a signed-out user still learns
// of a bad argument. Ticket texts and transaction ids are never logged.

#include "site/client/site_client.h"
#include "site/support/records.h"
#include "util/json/read.h"
#include "util/json/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::support {

using client::SiteClient;
using client::SiteResult;

// The argument `ticket` of `site_ticket_create`.
struct NewTicket {
    std::string kind;
    std::string subject;
    std::string body;
    std::optional<std::string> transaction_id;
    bool shareable = false;

    static const util::json::Table<NewTicket> json_table;
};

SiteResult<SupportDesk> support_desk(SiteClient& client);
SiteResult<TicketThread> ticket_thread(SiteClient& client, std::string_view ticket);
SiteResult<void> close_ticket(SiteClient& client, std::string_view ticket);
SiteResult<void> allow_public_ticket(SiteClient& client, std::string_view ticket);
SiteResult<RawCreated> create_ticket(SiteClient& client, const NewTicket& ticket);
SiteResult<void> reply_ticket(SiteClient& client, std::string_view ticket, std::string_view reply);

} // namespace quv::site::support
