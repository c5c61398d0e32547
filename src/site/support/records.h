#pragma once

// The support desk's records: as the site sends them (read strictly by JSON
// type, from an object or an array of the members in order) and as the
// window gets them.

#include "util/json/read.h"
#include "util/json/record.h"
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

    static const util::json::Table<RawTicketRow> json_table;
};

struct RawReport {
    std::string kind;
    std::string reason;
    std::string status;
    std::int64_t at = 0;

    static const util::json::Table<RawReport> json_table;
};

struct RawDesk {
    std::vector<RawTicketRow> tickets;
    std::vector<RawReport> reports;

    static const util::json::Table<RawDesk> json_table;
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

    static const util::json::Table<RawTicket> json_table;
};

struct RawMessage {
    std::int64_t id = 0;
    bool staff = false;
    std::string body;
    std::optional<std::string> event;
    std::int64_t at = 0;

    static const util::json::Table<RawMessage> json_table;
};

struct RawTopic {
    std::string id;
    std::string link;
    std::int64_t votes = 0;
    std::int64_t replies = 0;

    static const util::json::Table<RawTopic> json_table;
};

struct RawThread {
    RawTicket ticket;
    std::vector<RawMessage> messages;
    std::optional<RawTopic> topic;

    static const util::json::Table<RawThread> json_table;
};

// The site's answer to a new ticket, which is also the command's answer.
struct RawCreated {
    std::string id;
    std::string no;

    util::json::Ordered to_value() const;

    static const util::json::Table<RawCreated> json_table;
};

struct TicketRow {
    std::string id;
    std::string no;
    std::string kind;
    std::string subject;
    std::string status;
    bool unread = false;
    std::int64_t updated_at = 0;

    static const util::json::Table<TicketRow> json_table;
};

struct Report {
    std::string target;
    std::string reason;
    std::string status;
    std::int64_t at = 0;

    static const util::json::Table<Report> json_table;
};

struct SupportDesk {
    std::vector<TicketRow> tickets;
    std::vector<Report> reports;

    util::json::Ordered to_value() const;

    static const util::json::Table<SupportDesk> json_table;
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

    static const util::json::Table<Ticket> json_table;
};

struct Message {
    std::int64_t id = 0;
    bool staff = false;
    std::string body;
    std::optional<std::string> event;
    std::int64_t at = 0;

    static const util::json::Table<Message> json_table;
};

struct Topic {
    std::string id;
    std::optional<std::string> community;
    std::int64_t votes = 0;
    std::int64_t replies = 0;

    static const util::json::Table<Topic> json_table;
};

struct TicketThread {
    Ticket ticket;
    std::vector<Message> messages;
    std::optional<Topic> topic;

    util::json::Ordered to_value() const;

    static const util::json::Table<TicketThread> json_table;
};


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
