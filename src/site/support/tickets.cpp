/*
 * Carries out the support desk's commands: listing tickets, reading a thread, opening, answering
 * and closing a ticket, and allowing it to be public. Input is checked first, then the session,
 * and only then is a request sent, so a malformed id or text is reported even to a user who is not
 * signed in. Answers with content are read as Raw records and, except for a created ticket,
 * converted by records.cpp.
 */
#include "site/support/tickets.h"

#include "site/commands/applied.h"
#include "site/support/text_checks.h"
#include "site/support/ticket_id.h"
#include "util/json/record.h"
#include "util/text/unicode.h"

#include <array>

namespace quv::site::support {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;
using transport::Method;

constexpr util::json::Record<NewTicket, 5> new_ticket_record { "struct NewTicket",
    {
        util::json::field<&NewTicket::kind>("kind"),
        util::json::field<&NewTicket::subject>("subject"),
        util::json::field<&NewTicket::body>("body"),
        util::json::field<&NewTicket::transaction_id>("transactionId", util::json::Presence::defaulted),
        util::json::field<&NewTicket::shareable>("shareable", util::json::Presence::defaulted),
    } };

constexpr std::array<CodeField, 1> create_codes { { { "kart", "body" } } };
constexpr std::array<CodeField, 2> reply_codes { { { "kart", "body" }, { "gecersiz", "body" } } };

// These bounds apply after cleaning and count UTF-16 code units, so an emoji outside the basic
// plane takes two of the subject's 120.
constexpr std::size_t subject_min = 3;
constexpr std::size_t subject_max = 120;
constexpr std::size_t first_message_min = 10;
constexpr std::size_t message_max = 4'000;
constexpr std::size_t reply_min = 1;

// Tests only that the client holds a token; whether the site still accepts it shows with the
// request.
SiteResult<void> require_session(SiteClient& client)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return {};
}

bool is_kind(std::string_view kind)
{
    return kind == "sorun" || kind == "oneri" || kind == "hesap" || kind == "sikayet";
}

// The id of the payment concerned, kept only on an account ticket.
SiteResult<std::optional<std::string>> kept_transaction(const NewTicket& ticket)
{
    // On any other kind of ticket the id is dropped without an error, even when it is malformed.
    if (!ticket.transaction_id || ticket.kind != "hesap")
        return std::optional<std::string>();
    std::string id(util::text::trim(*ticket.transaction_id));
    if (id.empty())
        return std::optional<std::string>();
    // The id is the one text that reaches the card test without a length
    // bound of its own: one that cannot be an id is refused as such first.
    if (!transaction_id(id)) {
        // The length is tested first, so card_like sees at most 64 bytes. "4111 1111 1111 1111"
        // has blanks and so is no id, but its 19 bytes are within the bounds and it is reported as
        // "kart"; a text of 70 bytes is "gecersiz" whatever it holds.
        bool card = transaction_id_length(id) && card_like(id);
        return fail(SiteError::invalid(card ? "kart" : "gecersiz", "transactionId"));
    }
    return std::optional<std::string>(std::move(id));
}

SiteResult<void> refuse_card_numbers(
    std::string_view subject, std::string_view body, const std::optional<std::string>& transaction)
{
    if (card_like(subject))
        return fail(SiteError::invalid("kart", "subject"));
    if (card_like(body))
        return fail(SiteError::invalid("kart", "body"));
    // A well-formed id can still be a card number: "4111-1111-1111-1111" has only digits and
    // dashes and passes transaction_id.
    if (transaction && card_like(*transaction))
        return fail(SiteError::invalid("kart", "transactionId"));
    return {};
}

SiteResult<void> act_on_ticket(SiteClient& client, std::string_view ticket, std::string_view action)
{
    // From here on the normalised id is used, not the caller's text, as it becomes part of the
    // path.
    auto id = QUV_TRY(ticket_id(ticket));
    QUV_TRY(require_session(client));
    return commands::send_applied(client, Method::Post, "api/destek/" + id, nlohmann::json { { "action", action } });
}

} // namespace

const util::json::Table<NewTicket> NewTicket::json_table = new_ticket_record;

SiteResult<SupportDesk> support_desk(SiteClient& client)
{
    QUV_TRY(require_session(client));
    // The conversion runs only on a successful answer; an error is passed on unchanged.
    return client.get_json<RawDesk>("api/destek").map(desk_from_raw);
}

SiteResult<TicketThread> ticket_thread(SiteClient& client, std::string_view ticket)
{
    auto id = QUV_TRY(ticket_id(ticket));
    QUV_TRY(require_session(client));
    return client.get_json<RawThread>("api/destek/" + id).map(thread_from_raw);
}

SiteResult<void> close_ticket(SiteClient& client, std::string_view ticket)
{
    return act_on_ticket(client, ticket, "kapat");
}

SiteResult<void> allow_public_ticket(SiteClient& client, std::string_view ticket)
{
    return act_on_ticket(client, ticket, "acik-yap");
}

SiteResult<RawCreated> create_ticket(SiteClient& client, const NewTicket& ticket)
{
    if (!is_kind(ticket.kind))
        return fail(SiteError::invalid("gecersiz", "kind"));
    auto subject = QUV_TRY(clean(ticket.subject, subject_min, subject_max, "subject"));
    auto body = QUV_TRY(clean(ticket.body, first_message_min, message_max, "body"));
    auto transaction = QUV_TRY(kept_transaction(ticket));
    // Works on the cleaned texts, the same ones that are sent, so invisible characters are already
    // gone from both.
    QUV_TRY(refuse_card_numbers(subject, body, transaction));
    QUV_TRY(require_session(client));

    // A missing transaction is sent as null rather than left out. Only an "oneri" ticket can be
    // public: "sorun" with shareable set is sent with public false.
    nlohmann::json request {
        { "body", body },
        { "islem", transaction ? nlohmann::json(*transaction) : nlohmann::json(nullptr) },
        { "kind", ticket.kind },
        { "public", ticket.kind == "oneri" && ticket.shareable },
        { "subject", subject },
    };
    auto created = QUV_TRY(client.post_json<RawCreated>("api/destek", request, create_codes));
    // Without an id the window could not open the new ticket, so such an answer counts as a
    // failure although the request went through.
    if (created.id.empty())
        return fail(SiteError::bad_response(201));
    return created;
}

SiteResult<void> reply_ticket(SiteClient& client, std::string_view ticket, std::string_view reply)
{
    auto id = QUV_TRY(ticket_id(ticket));
    auto body = QUV_TRY(clean(reply, reply_min, message_max, "body"));
    if (card_like(body))
        return fail(SiteError::invalid("kart", "body"));
    QUV_TRY(require_session(client));
    // Replies share their path with the actions of act_on_ticket; the "action" word tells them
    // apart.
    nlohmann::json request { { "action", "yanit" }, { "body", body } };
    return commands::send_applied(client, Method::Post, "api/destek/" + id, request, reply_codes);
}

} // namespace quv::site::support
