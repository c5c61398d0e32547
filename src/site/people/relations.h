#pragma once

// The signed-in user's relations with other people: connections and
// connection requests, the connection state toward up to 50 people, the
// connection actions, mutes and blocks, and reports of a person. The lists
// and states need a session; the actions and reports go out without a
// local check, so the site decides.

#include "site/client/site_client.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/json/write.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::people {

using client::SiteClient;
using client::SiteResult;
using util::json::Cursor;
using util::json::Ordered;
using util::json::Value;

struct Connection {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> mate;
    bool staff = false;
    std::optional<std::int64_t> at;

    static const util::json::Table<Connection> json_table;
};

struct ConnectionPage {
    std::vector<Connection> items;
    std::optional<std::string> next;

    static const util::json::Table<ConnectionPage> json_table;
};

struct ConnectionStates {
    // Person id to "none", "out", "in" or "on".
    std::map<std::string, std::string> states;
    std::optional<std::string> me;

    static const util::json::Table<ConnectionStates> json_table;
};

struct ConnectionResult {
    std::string state;

    static const util::json::Table<ConnectionResult> json_table;
};

struct Blocked {
    std::string id;
    std::string name;
    std::optional<std::string> handle;
    // "engel" (blocked) or "sessiz" (muted).
    std::string kind;
    std::optional<std::int64_t> at;

    static const util::json::Table<Blocked> json_table;
};

struct BlockPage {
    std::vector<Blocked> items;
    std::optional<std::string> next;

    static const util::json::Table<BlockPage> json_table;
};

struct BlockResult {
    std::optional<std::string> kind;

    static const util::json::Table<BlockResult> json_table;
};

// `list` is "out", "in" or "on"; `before` a numeric cursor.
SiteResult<ConnectionPage> people_connections(
    SiteClient& client, std::string_view list, const std::optional<std::string>& before);
// Valid ids only, neighbouring repeats merged, the first 50; nothing is
// sent when none is left.
SiteResult<ConnectionStates> people_connection_states(SiteClient& client, const std::vector<std::string>& users);
// "request", "accept", "decline", "cancel" or "remove".
SiteResult<ConnectionResult> people_connect(SiteClient& client, std::string_view user, std::string_view action);
SiteResult<BlockPage> people_blocks(SiteClient& client, const std::optional<std::string>& before);
// "sessiz" mutes, "engel" blocks, none lifts either.
SiteResult<BlockResult> people_block(
    SiteClient& client, std::string_view user, const std::optional<std::string>& kind);
SiteResult<void> people_report(SiteClient& client, std::string_view user, std::string_view reason,
    const std::optional<std::string>& note);

} // namespace quv::site::people
