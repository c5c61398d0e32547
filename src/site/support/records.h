#pragma once

// The support desk's records: as the site sends them (read strictly by JSON
// type, from an object or an array of the members in order) and as the
// window gets them.

#include "util/json/read.h"
#include "util/json/write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quv::site::support {

struct RawTicketRow {
    std::string id;
    std::string no;
    std::string kind;
    std::string subject;
    std::string status;
    bool unread = false;
    std::int64_t at = 0;
};

struct RawReport {
    std::string kind;
    std::string reason;
    std::string status;
    std::int64_t at = 0;
};

struct RawDesk {
    std::vector<RawTicketRow> tickets;
    std::vector<RawReport> reports;
};

struct RawTicket {
    std::string id;
    std::string no;
    std::string kind;
    std::string subject;
    std::string status;
    bool is_public = false;
    std::int64_t at = 0;
    std::int64_t updated = 0;
};

struct RawMessage {
    std::int64_t id = 0;
    bool staff = false;
    std::string body;
    std::optional<std::string> event;
    std::int64_t at = 0;
};

struct RawTopic {
    std::string id;
    std::string link;
    std::int64_t votes = 0;
    std::int64_t replies = 0;
};

struct RawThread {
    RawTicket ticket;
    std::vector<RawMessage> messages;
    std::optional<RawTopic> topic;
};

// The site's answer to a new ticket, which is also the command's answer.
struct RawCreated {
    std::string id;
    std::string no;

    util::json::Ordered to_value() const;
};

struct TicketRow {
    std::string id;
    std::string no;
    std::string kind;
    std::string subject;
    std::string status;
    bool unread = false;
    std::int64_t updated_at = 0;
};

struct Report {
    std::string target;
    std::string reason;
    std::string status;
    std::int64_t at = 0;
};

struct SupportDesk {
    std::vector<TicketRow> tickets;
    std::vector<Report> reports;

    util::json::Ordered to_value() const;
};

struct Ticket {
    std::string id;
    std::string no;
    std::string kind;
    std::string subject;
    std::string status;
    bool shareable = false;
    std::int64_t opened_at = 0;
    std::int64_t updated_at = 0;
};

struct Message {
    std::int64_t id = 0;
    bool staff = false;
    std::string body;
    std::optional<std::string> event;
    std::int64_t at = 0;
};

struct Topic {
    std::string id;
    std::optional<std::string> community;
    std::int64_t votes = 0;
    std::int64_t replies = 0;
};

struct TicketThread {
    Ticket ticket;
    std::vector<Message> messages;
    std::optional<Topic> topic;

    util::json::Ordered to_value() const;
};

// Every record reads and writes through its field table.
Status read_value(util::json::Value& value, RawTicketRow& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawTicketRow& in);
Status read_value(util::json::Value& value, RawReport& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawReport& in);
Status read_value(util::json::Value& value, RawDesk& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawDesk& in);
Status read_value(util::json::Value& value, RawTicket& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawTicket& in);
Status read_value(util::json::Value& value, RawMessage& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawMessage& in);
Status read_value(util::json::Value& value, RawTopic& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawTopic& in);
Status read_value(util::json::Value& value, RawThread& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawThread& in);
Status read_value(util::json::Value& value, RawCreated& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const RawCreated& in);
Status read_value(util::json::Value& value, TicketRow& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const TicketRow& in);
Status read_value(util::json::Value& value, Report& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Report& in);
Status read_value(util::json::Value& value, SupportDesk& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const SupportDesk& in);
Status read_value(util::json::Value& value, Ticket& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Ticket& in);
Status read_value(util::json::Value& value, Message& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Message& in);
Status read_value(util::json::Value& value, Topic& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const Topic& in);
Status read_value(util::json::Value& value, TicketThread& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const TicketThread& in);

// Rows without an id are dropped; statuses pass through `ticket_status`.
SupportDesk desk_from_raw(RawDesk raw);

// A status change noted in the thread shows as the staff's, without a body;
// an event word outside the three statuses is dropped. A topic without an id
// is none.
TicketThread thread_from_raw(RawThread raw);

// The community key (`communities::community_key`) of a topic's site path
// "/c/<community>[/?#…]"; none for any other path or a segment that is no
// key.
std::optional<std::string> community_of_link(std::string_view link);

} // namespace quv::site::support
