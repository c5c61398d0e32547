/*
 * Pages through connections and blocks, looks up connection states for a batch of users, and sends
 * connection changes, blocks and reports. The reading calls demand a session token before anything
 * else; the posting calls check only their arguments. Arguments are checked one after another, and
 * the first failure ends the call before a request goes out. The records at the top say how each
 * answer is read, and the `json_table` definitions at the end attach them to their types.
 */
#include "site/people/relations.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/commands/applied.h"
#include "site/manage/numeric_cursor.h"
#include "site/people/readers.h"
#include "util/json/record.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::people {

namespace {

using error::Kind;
using error::SiteError;
using transport::Method;
using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::string_view connections_path = "api/connections";
constexpr std::string_view blocks_path = "api/blocks";
constexpr std::size_t max_state_users = 50;
// The list names and actions that are let through; they are sent to the site exactly as spelled
// here.
constexpr std::array<std::string_view, 3> lists = { "out", "in", "on" };
constexpr std::array<std::string_view, 5> actions = { "request", "accept", "decline", "cancel", "remove" };

// `id` and `name` fall back to the empty text, because `people::lenient_text` replaces none with
// it. `handle` and `mate` use the shared reader and can stay none, so a missing handle remains
// distinct from an empty one.
constexpr Record<Connection, 6> connection_record { "struct Connection",
    {
        people_field<&Connection::id, people::lenient_text>("id"),
        people_field<&Connection::name, people::lenient_text>("name"),
        people_field<&Connection::handle, models::lenient_text>("handle"),
        people_field<&Connection::mate, models::lenient_text>("mate"),
        people_field<&Connection::staff, models::lenient_bool>("staff"),
        people_field<&Connection::at, lenient_time>("at"),
    } };

constexpr Record<ConnectionPage, 2> connection_page_record { "struct ConnectionPage",
    {
        field<&ConnectionPage::items>("items", defaulted),
        people_field<&ConnectionPage::next, models::lenient_text>("next"),
    } };

constexpr Record<ConnectionStates, 2> states_record { "struct ConnectionStates",
    {
        field<&ConnectionStates::states>("states", defaulted),
        people_field<&ConnectionStates::me, models::lenient_text>("me"),
    } };

constexpr Record<ConnectionResult, 1> connection_result_record { "struct ConnectionResult",
    { people_field<&ConnectionResult::state, people::lenient_text>("state") } };

constexpr Record<Blocked, 5> blocked_record { "struct Blocked",
    {
        people_field<&Blocked::id, people::lenient_text>("id"),
        people_field<&Blocked::name, people::lenient_text>("name"),
        people_field<&Blocked::handle, models::lenient_text>("handle"),
        people_field<&Blocked::kind, people::lenient_text>("kind"),
        people_field<&Blocked::at, lenient_time>("at"),
    } };

constexpr Record<BlockPage, 2> block_page_record { "struct BlockPage",
    {
        field<&BlockPage::items>("items", defaulted),
        people_field<&BlockPage::next, models::lenient_text>("next"),
    } };

constexpr Record<BlockResult, 1> block_result_record { "struct BlockResult",
    { people_field<&BlockResult::kind, models::lenient_text>("kind") } };

template<std::size_t N> bool one_of(const std::array<std::string_view, N>& words, std::string_view word)
{
    // An exact comparison: neither case nor surrounding blanks are evened out, so "Out" is no list
    // name.
    return std::find(words.begin(), words.end(), word) != words.end();
}

SiteResult<void> signed_in(SiteClient& client)
{
    // Tests only that a token is present; whether the site still accepts it shows in the answer to
    // the request.
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return {};
}

} // namespace

SiteResult<ConnectionPage> people_connections(
    SiteClient& client, std::string_view list, const std::optional<std::string>& before)
{
    // The session comes first, then the list name, then the cursor, so a caller without a session
    // gets the unauthenticated error even when the list name is wrong too.
    QUV_TRY(signed_in(client));
    if (!one_of(lists, list))
        return fail(SiteError::invalid("gecersiz", "list"));
    auto cursor = QUV_TRY(manage::numeric_cursor(before));
    return client.get_json<ConnectionPage>(
        std::string(connections_path) + client::query({ { "list", list }, { "before", cursor } }));
}

SiteResult<ConnectionStates> people_connection_states(SiteClient& client, const std::vector<std::string>& users)
{
    QUV_TRY(signed_in(client));
    std::vector<std::string_view> ids;
    for (const auto& user : users) {
        auto id = util::text::trim(user);
        // Entries that are no user id are dropped silently, so one bad entry does not fail the
        // batch. Only neighbouring repeats are merged: a, a, b, a becomes a, b, a. The kept ids
        // are views into `users`, which outlives them here.
        if (client::is_user_id(id) && (ids.empty() || ids.back() != id))
            ids.push_back(id);
    }
    // The cut comes after the filter, so dropped entries use up none of the 50 places. Ids past
    // the fiftieth are not asked about, and the caller gets no error for them.
    if (ids.size() > max_state_users)
        ids.resize(max_state_users);
    // With no id left there is nothing to ask, so the answer is an empty result without a request.
    // This covers an empty input as well as one where no entry was a valid id.
    if (ids.empty())
        return ConnectionStates {};
    std::string joined;
    for (auto id : ids) {
        if (!joined.empty())
            joined += ',';
        joined += id;
    }
    return client.get_json<ConnectionStates>(std::string(connections_path) + client::query({ { "users", joined } }));
}

SiteResult<ConnectionResult> people_connect(SiteClient& client, std::string_view user, std::string_view action)
{
    // The user is checked before the action, so when both are wrong the error is the one about the
    // user. The checked id is what gets sent, not the raw argument.
    auto id = QUV_TRY(client::user_id(user));
    if (!one_of(actions, action))
        return fail(SiteError::invalid("gecersiz", "action"));
    return client.post_json<ConnectionResult>(connections_path, { { "action", action }, { "user", id } });
}

SiteResult<BlockPage> people_blocks(SiteClient& client, const std::optional<std::string>& before)
{
    QUV_TRY(signed_in(client));
    // The cursor is checked by the same function as in `people_connections`, so both lists treat
    // `before` alike.
    auto cursor = QUV_TRY(manage::numeric_cursor(before));
    return client.get_json<BlockPage>(std::string(blocks_path) + client::query({ { "before", cursor } }));
}

SiteResult<BlockResult> people_block(SiteClient& client, std::string_view user, const std::optional<std::string>& kind)
{
    auto id = QUV_TRY(client::user_id(user));
    // No kind at all is allowed and goes out as null below, with the key still present. A kind
    // that is given must be one of these two words, so an empty text is refused and does not count
    // as none.
    if (kind && *kind != "sessiz" && *kind != "engel")
        return fail(SiteError::invalid("gecersiz", "kind"));
    return client.post_json<BlockResult>(
        blocks_path, { { "kind", kind ? nlohmann::json(*kind) : nlohmann::json() }, { "user", id } });
}

SiteResult<void> people_report(SiteClient& client, std::string_view user, std::string_view reason,
    const std::optional<std::string>& note)
{
    auto id = QUV_TRY(client::user_id(user));
    auto checked = QUV_TRY(client::reason_note(reason, note));
    // `kind` is fixed, as this call reports only people. The note sent is the one `reason_note`
    // gave back, while the reason goes out as the caller wrote it once that check has passed.
    nlohmann::json body = { { "id", id }, { "kind", "kisi" }, { "note", checked }, { "reason", reason } };
    return commands::send_applied(client, Method::Post, "api/reports", body);
}

const util::json::Table<Connection> Connection::json_table = connection_record;

const util::json::Table<ConnectionPage> ConnectionPage::json_table = connection_page_record;

const util::json::Table<ConnectionStates> ConnectionStates::json_table = states_record;

const util::json::Table<ConnectionResult> ConnectionResult::json_table = connection_result_record;

const util::json::Table<Blocked> Blocked::json_table = blocked_record;

const util::json::Table<BlockPage> BlockPage::json_table = block_page_record;

const util::json::Table<BlockResult> BlockResult::json_table = block_result_record;

} // namespace quv::site::people
