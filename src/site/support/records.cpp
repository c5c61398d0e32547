/*
 * Ties the support desk's structs to their JSON member names and turns the site's records into the
 * window's. A site answer is read into the Raw structs, then desk_from_raw or thread_from_raw
 * moves its strings into the plain structs, and to_value writes those out as JSON. On the way,
 * statuses are narrowed to the known words, rows and topics without an id fall away, and a topic's
 * link becomes a community key. The records sit in an unnamed namespace, so other code reaches
 * them through the json_table members defined further down.
 */
#include "site/support/records.h"

#include "site/communities/key.h"
#include "site/support/ticket_id.h"
#include "util/json/record.h"

namespace quv::site::support {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;

// The order of the fields matters as much as their names: a record may also arrive as an array of
// its members in order, so swapping two lines would put values into the wrong members. The number
// in the type is the count of the fields listed and changes with them.
constexpr Record<RawTicketRow, 7> raw_ticket_row_record { "struct RawTicketRow",
    {
        field<&RawTicketRow::id>("id", defaulted),
        field<&RawTicketRow::no>("no", defaulted),
        field<&RawTicketRow::kind>("kind", defaulted),
        field<&RawTicketRow::subject>("subject", defaulted),
        field<&RawTicketRow::status>("status", defaulted),
        field<&RawTicketRow::unread>("unread", defaulted),
        field<&RawTicketRow::at>("at", defaulted),
    } };

constexpr Record<RawReport, 4> raw_report_record { "struct RawReport",
    {
        field<&RawReport::kind>("kind", defaulted),
        field<&RawReport::reason>("reason", defaulted),
        field<&RawReport::status>("status", defaulted),
        field<&RawReport::at>("at", defaulted),
    } };

constexpr Record<RawDesk, 2> raw_desk_record { "struct RawDesk",
    {
        field<&RawDesk::tickets>("tickets", defaulted),
        field<&RawDesk::reports>("reports", defaulted),
    } };

// The member is called is_public because "public" is a C++ keyword; the JSON name stays "public".
constexpr Record<RawTicket, 8> raw_ticket_record { "struct RawTicket",
    {
        field<&RawTicket::id>("id", defaulted),
        field<&RawTicket::no>("no", defaulted),
        field<&RawTicket::kind>("kind", defaulted),
        field<&RawTicket::subject>("subject", defaulted),
        field<&RawTicket::status>("status", defaulted),
        field<&RawTicket::is_public>("public", defaulted),
        field<&RawTicket::at>("at", defaulted),
        field<&RawTicket::updated>("updated", defaulted),
    } };

constexpr Record<RawMessage, 5> raw_message_record { "struct RawMessage",
    {
        field<&RawMessage::id>("id", defaulted),
        field<&RawMessage::staff>("staff", defaulted),
        field<&RawMessage::body>("body", defaulted),
        field<&RawMessage::event>("event", defaulted),
        field<&RawMessage::at>("at", defaulted),
    } };

constexpr Record<RawTopic, 4> raw_topic_record { "struct RawTopic",
    {
        field<&RawTopic::id>("id", defaulted),
        field<&RawTopic::link>("link", defaulted),
        field<&RawTopic::votes>("votes", defaulted),
        field<&RawTopic::replies>("replies", defaulted),
    } };

constexpr Record<RawThread, 3> raw_thread_record { "struct RawThread",
    {
        field<&RawThread::ticket>("ticket", defaulted),
        field<&RawThread::messages>("messages", defaulted),
        field<&RawThread::topic>("topic", defaulted),
    } };

constexpr Record<RawCreated, 2> raw_created_record { "struct RawCreated",
    {
        field<&RawCreated::id>("id", defaulted),
        field<&RawCreated::no>("no", defaulted),
    } };

// These names are what the window reads. They differ from the site's in places: the "at" of a raw
// row is written here as "updatedAt".
constexpr Record<TicketRow, 7> ticket_row_record { "struct TicketRow",
    {
        field<&TicketRow::id>("id"),
        field<&TicketRow::no>("no"),
        field<&TicketRow::kind>("kind"),
        field<&TicketRow::subject>("subject"),
        field<&TicketRow::status>("status"),
        field<&TicketRow::unread>("unread"),
        field<&TicketRow::updated_at>("updatedAt"),
    } };

// "target" carries what the site calls "kind".
constexpr Record<Report, 4> report_record { "struct Report",
    {
        field<&Report::target>("target"),
        field<&Report::reason>("reason"),
        field<&Report::status>("status"),
        field<&Report::at>("at"),
    } };

constexpr Record<SupportDesk, 2> support_desk_record { "struct SupportDesk",
    {
        field<&SupportDesk::tickets>("tickets"),
        field<&SupportDesk::reports>("reports"),
    } };

// "shareable" carries the site's "public" and "openedAt" its "at".
constexpr Record<Ticket, 8> ticket_record { "struct Ticket",
    {
        field<&Ticket::id>("id"),
        field<&Ticket::no>("no"),
        field<&Ticket::kind>("kind"),
        field<&Ticket::subject>("subject"),
        field<&Ticket::status>("status"),
        field<&Ticket::shareable>("shareable"),
        field<&Ticket::opened_at>("openedAt"),
        field<&Ticket::updated_at>("updatedAt"),
    } };

constexpr Record<Message, 5> message_record { "struct Message",
    {
        field<&Message::id>("id"),
        field<&Message::staff>("staff"),
        field<&Message::body>("body"),
        field<&Message::event>("event"),
        field<&Message::at>("at"),
    } };

constexpr Record<Topic, 4> topic_record { "struct Topic",
    {
        field<&Topic::id>("id"),
        field<&Topic::community>("community"),
        field<&Topic::votes>("votes"),
        field<&Topic::replies>("replies"),
    } };

constexpr Record<TicketThread, 3> ticket_thread_record { "struct TicketThread",
    {
        field<&TicketThread::ticket>("ticket"),
        field<&TicketThread::messages>("messages"),
        field<&TicketThread::topic>("topic"),
    } };

// Unlike ticket_status, which turns an unknown word into "acik", this answers false for one, so
// that message_from_raw can drop the event instead of showing a status change that was not sent.
bool is_status(std::string_view word)
{
    return word == "acik" || word == "inceleme" || word == "cozuldu";
}

Message message_from_raw(RawMessage raw)
{
    // Filled by position, so the members of Message and RawMessage have to stay in the same order.
    Message message { raw.id, raw.staff, std::move(raw.body), std::move(raw.event), raw.at };
    if (!message.event)
        return message;
    // A status change overrides what was sent with it: staff false, body "x" and event "cozuldu"
    // become staff true, an empty body and event "cozuldu".
    if (is_status(*message.event)) {
        message.staff = true;
        message.body.clear();
    } else {
        // Only the event goes; the message stays in the thread with its body and staff flag as
        // sent.
        message.event.reset();
    }
    return message;
}

} // namespace

const util::json::Table<RawTicketRow> RawTicketRow::json_table = raw_ticket_row_record;

const util::json::Table<RawReport> RawReport::json_table = raw_report_record;

const util::json::Table<RawDesk> RawDesk::json_table = raw_desk_record;

const util::json::Table<RawTicket> RawTicket::json_table = raw_ticket_record;

const util::json::Table<RawMessage> RawMessage::json_table = raw_message_record;

const util::json::Table<RawTopic> RawTopic::json_table = raw_topic_record;

const util::json::Table<RawThread> RawThread::json_table = raw_thread_record;

const util::json::Table<RawCreated> RawCreated::json_table = raw_created_record;

const util::json::Table<TicketRow> TicketRow::json_table = ticket_row_record;

const util::json::Table<Report> Report::json_table = report_record;

const util::json::Table<SupportDesk> SupportDesk::json_table = support_desk_record;

const util::json::Table<Ticket> Ticket::json_table = ticket_record;

const util::json::Table<Message> Message::json_table = message_record;

const util::json::Table<Topic> Topic::json_table = topic_record;

const util::json::Table<TicketThread> TicketThread::json_table = ticket_thread_record;

util::json::Ordered RawCreated::to_value() const
{
    util::json::Ordered out;
    // write_value fills the value it is handed, so an empty one is made first.
    util::json::write_value(out, *this);
    return out;
}

util::json::Ordered SupportDesk::to_value() const
{
    util::json::Ordered out;
    util::json::write_value(out, *this);
    return out;
}

util::json::Ordered TicketThread::to_value() const
{
    util::json::Ordered out;
    util::json::write_value(out, *this);
    return out;
}

// Takes the raw desk by value, so its strings can be moved out rather than copied.
SupportDesk desk_from_raw(RawDesk raw)
{
    SupportDesk desk;
    for (auto& row : raw.tickets) {
        // A row with an empty id could not be opened or answered, since ticket_id refuses the
        // empty text. Only emptiness is tested here; an id of the wrong shape is still listed.
        if (row.id.empty())
            continue;
        // Filled by position. ticket_status may return a view into row.status, so its result is
        // copied into a string of its own while the row is still there.
        desk.tickets.push_back({ std::move(row.id), std::move(row.no), std::move(row.kind),
            std::move(row.subject), std::string(ticket_status(row.status)), row.unread, row.at });
    }
    // Reports are not filtered, and their status is passed on as sent, without ticket_status. By
    // position, the report's kind becomes the target.
    for (auto& report : raw.reports)
        desk.reports.push_back(
            { std::move(report.kind), std::move(report.reason), std::move(report.status), report.at });
    return desk;
}

TicketThread thread_from_raw(RawThread raw)
{
    TicketThread thread;
    auto& ticket = raw.ticket;
    // Also by position: is_public lands in shareable, at in opened_at and updated in updated_at.
    // An empty id is not refused here, unlike in the rows of the desk.
    thread.ticket = { std::move(ticket.id), std::move(ticket.no), std::move(ticket.kind),
        std::move(ticket.subject), std::string(ticket_status(ticket.status)), ticket.is_public, ticket.at,
        ticket.updated };
    for (auto& message : raw.messages)
        thread.messages.push_back(message_from_raw(std::move(message)));
    // A topic whose link gives no community is still kept, with its community left empty; only a
    // missing topic or an empty id leaves the thread without one.
    if (raw.topic && !raw.topic->id.empty())
        thread.topic = Topic { std::move(raw.topic->id), community_of_link(raw.topic->link), raw.topic->votes,
            raw.topic->replies };
    return thread;
}

std::optional<std::string> community_of_link(std::string_view link)
{
    constexpr std::string_view prefix = "/c/";
    // The path must begin with exactly this prefix, so a full address with a host in front gives
    // none.
    if (!link.starts_with(prefix))
        return std::nullopt;
    auto rest = link.substr(prefix.size());
    // The segment ends at the first of the three marks, or at the end of the text when there is
    // none, as substr then takes all that is left. For "/c/abc/42?x=1" the rest is "abc/42?x=1",
    // the first mark is at 3, and "abc" goes to community_key, which decides whether it is a key.
    auto key = communities::community_key(rest.substr(0, rest.find_first_of("/?#")));
    if (!key)
        return std::nullopt;
    return std::move(*key);
}

} // namespace quv::site::support
