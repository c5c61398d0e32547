/*
 * Converts a session to and from the JSON text kept in the session file. Reading checks the shape
 * first, then the version, then the token, so a Stored comes back only when all three pass.
 */
#include "site/client/stored.h"

#include "util/json/record.h"

#include <algorithm>

namespace quv::site::client {

namespace {

using util::json::field;
using util::json::Presence;

struct SessionRecord {
    std::uint8_t v = 0;
    std::string token;
    std::int64_t expires_at = 0;
    std::optional<models::SiteUser> user;

    static const util::json::Table<SessionRecord> json_table;
};

// The user alone may be absent, because a session can be saved before api/me has reported one.
constexpr util::json::Record<SessionRecord, 4> session_record { "struct SessionRecord",
    {
        field<&SessionRecord::v>("v"),
        field<&SessionRecord::token>("token"),
        field<&SessionRecord::expires_at>("expiresAt"),
        field<&SessionRecord::user>("user", Presence::defaulted),
    } };

const util::json::Table<SessionRecord> SessionRecord::json_table = session_record;

} // namespace

bool is_session_token(std::string_view text)
{
    // Upper-case digits fail as well: 64 characters with a single "A" among them are no token, and
    // neither are 63 valid ones.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

std::string write_session_record(const Stored& session)
{
    SessionRecord record { .v = session_record_version,
        .token = session.token,
        .expires_at = session.expires_at,
        .user = session.user };
    return util::json::write_text(record);
}

Result<Stored> read_session_record(std::string_view text)
{
    auto record = QUV_TRY(util::json::read_text<SessionRecord>(text));
    // Judged before the token, so a record with v 2 is refused even if its token is well formed.
    if (record.v != session_record_version)
        return fail("unknown session record version");
    if (!is_session_token(record.token))
        return fail("malformed session token");
    return Stored {
        .user = std::move(record.user), .token = std::move(record.token), .expires_at = record.expires_at
    };
}

} // namespace quv::site::client
