/*
 * Checks the input of account, profile and developer requests, then sends them through the shared
 * client. Input that fails a check returns before its request is sent. An account change starts as
 * an AccountAction read from tagged JSON, becomes a body with a matching error table in
 * account_request, and is followed by a fresh read of api/me. The profile and developer calls
 * return the site's JSON through read_raw instead.
 */
#include "site/commands/account.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/commands/applied.h"
#include "site/commands/frame.h"
#include "util/json/variant.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::commands {

namespace {

using error::CodeField;
using error::Kind;
using error::SiteError;
using transport::Method;
using util::json::field;
using util::json::Members;
using util::json::Record;

constexpr Record<AccountAction, 1> rename_record { "struct variant AccountAction::Rename",
    { field<&AccountAction::name>("name") } };
constexpr Record<AccountAction, 1> locale_record { "struct variant AccountAction::Locale",
    { field<&AccountAction::locale>("locale") } };
constexpr Record<AccountAction, 2> change_password_record { "struct variant AccountAction::ChangePassword",
    { field<&AccountAction::current>("current"), field<&AccountAction::next>("next") } };
constexpr Record<AccountAction, 1> delete_record { "struct variant AccountAction::Delete",
    { field<&AccountAction::current>("current") } };

// Sets the kind and reads only the members named in R. The other strings of the action are not
// filled, so account_request must use just those that belong to the kind.
template<AccountAction::Kind K, const auto& R>
Status read_with(Members& members, AccountAction& out, util::json::Cursor& cursor)
{
    out.kind = K;
    return util::json::read_members(members, out, cursor, R);
}

Status read_sign_out_everywhere(Members& members, AccountAction& out, util::json::Cursor& cursor)
{
    out.kind = AccountAction::Kind::sign_out_everywhere;
    return util::json::read_no_members(members, cursor);
}

// The value of "action" picks the reader. These are the window's words; account_request translates
// them into the site's own, so "rename" is sent as "ad" and "delete" as "sil".
constexpr util::json::Tagged<AccountAction, 5> action_tagged { "internally tagged enum AccountAction",
    "action",
    { {
        { "rename", read_with<AccountAction::Kind::rename, rename_record> },
        { "locale", read_with<AccountAction::Kind::locale, locale_record> },
        { "changePassword", read_with<AccountAction::Kind::change_password, change_password_record> },
        { "signOutEverywhere", read_sign_out_everywhere },
        { "delete", read_with<AccountAction::Kind::remove, delete_record> },
    } } };

// One code can concern different fields in different requests: "icerik" points to the name here
// but to the motto in profile_table. Each request must therefore be sent with its own table.
constexpr std::array<CodeField, 3> rename_table = { {
    { "icerik", "name" },
    { "gecersiz", "name" },
    { "ayrilmis", "name" },
} };
constexpr std::array<CodeField, 1> change_password_table = { { { "zayif-sifre", "next" } } };
constexpr std::array<CodeField, 2> profile_table = { { { "icerik", "motto" }, { "gecersiz", "mate" } } };

constexpr std::size_t max_links = 3;
// Both limits count bytes and include the 8 of the scheme, which leaves 4 to 200 bytes for the
// rest of the link.
constexpr std::size_t min_link_bytes = 12;
constexpr std::size_t max_link_bytes = 208;
constexpr std::string_view link_scheme = "https://";

struct AccountRequest {
    nlohmann::json body;
    error::FieldTable table;
};

// Builds the body and picks the error table for one action. The tables have static storage, so the
// one handed back stays valid after this returns.
SiteResult<AccountRequest> account_request(const AccountAction& action, std::string_view email)
{
    using enum AccountAction::Kind;
    switch (action.kind) {
    case rename: {
        // The text returned by the check is what gets sent, not the raw input.
        auto name = QUV_TRY(client::text(action.name, 2, 40, "name"));
        return AccountRequest { { { "action", "ad" }, { "name", name } }, rename_table };
    }
    case change_password:
        // Only an empty current password is refused here; whether it is the right one is for the
        // site to decide.
        if (action.current.empty())
            return fail(SiteError::invalid("required", "current"));
        QUV_TRY(client::new_password(action.next, email, "next"));
        return AccountRequest {
            { { "action", "sifre" }, { "current", action.current }, { "password", action.next } },
            change_password_table,
        };
    case remove:
        if (action.current.empty())
            return fail(SiteError::invalid("required", "current"));
        return AccountRequest { { { "action", "sil" }, { "current", action.current } }, {} };
    case locale:
        return AccountRequest {
            { { "action", "dil" }, { "locale", site_locale(action.locale) } },
            {},
        };
    case sign_out_everywhere:
        return AccountRequest { { { "action", "cikis" } }, {} };
    }
    // Each enumerator returns inside the switch, so this is reached only by a kind outside the
    // enumeration.
    return fail(SiteError::internal("action", "unknown account action"));
}

bool link_passes(std::string_view link)
{
    // The size and the scheme are checked first, so the substr below starts within the text. The
    // scheme must be in lower case.
    if (link.size() < min_link_bytes || link.size() > max_link_bytes || !link.starts_with(link_scheme))
        return false;
    auto rest = link.substr(link_scheme.size());
    return !util::text::contains_white_space(rest) && rest.find_first_of("\"'<>") == std::string_view::npos;
}

SiteResult<nlohmann::json> read_raw(SiteClient& client, Method method, std::string_view path,
    const std::optional<nlohmann::json>& body, error::FieldTable table = {})
{
    // The answer must hold a JSON document, so an empty 2xx body is a failure here, whereas
    // send_applied accepts it.
    auto response = QUV_TRY(client.request(method, path, body, client::default_body_cap, table));
    return client::decode<nlohmann::json>(response);
}

} // namespace

Status read_value(util::json::Value& value, AccountAction& out, util::json::Cursor& cursor)
{
    return util::json::read_tagged(value, out, cursor, action_tagged);
}

SiteResult<models::Me> update_account(SiteClient& client, const AccountAction& action)
{
    // Comes before the status call for a reason: token opens a saved session that still waits for
    // the keyring, so that status can then report its user.
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    // The email serves the check of a new password. It is empty when api/me has not yet reported a
    // user for this session.
    auto user = client.status().user;
    auto email = user ? user->email : std::string();
    auto request = QUV_TRY(account_request(action, email));
    // A failure up to and including this line is returned as the failure of the change. From here
    // on the change counts as made.
    QUV_TRY(send_applied(client, Method::Post, "api/account", request.body, request.table));
    auto fresh = client.me();
    if (fresh)
        return fresh;
    // The site has made the change: answering the failed read would have the
    // user make it again, and a second password change or deletion is
    // refused. The session as it stands answers (signed out when the change
    // or the read ended it); the next read of api/me brings the rest.
    return models::Me { .user = client.status().user };
}

SiteResult<void> disconnect_whop(SiteClient& client)
{
    return send_applied(client, Method::Delete, "api/whop/account");
}

SiteResult<nlohmann::json> profile(SiteClient& client, const std::optional<std::string>& id)
{
    // Someone's profile by id needs no session, so the token is not checked on this path.
    if (id) {
        auto checked = QUV_TRY(client::path_id(*id, "id"));
        auto path = "api/profil" + client::query({ { "id", checked } });
        return read_raw(client, Method::Get, path, std::nullopt);
    }
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    return read_raw(client, Method::Get, "api/profil", std::nullopt);
}

SiteResult<nlohmann::json> update_profile(SiteClient& client, const std::optional<std::string>& motto,
    const std::optional<std::string>& mate, bool open)
{
    std::string checked_motto;
    // A missing or blank motto is sent as an empty string; passed to the check, it would fall
    // short of the minimum of 1.
    if (motto && !util::text::trim(*motto).empty())
        checked_motto = QUV_TRY(client::text(*motto, 1, 80, "motto"));
    // All three members are sent each time, with null for a missing mate.
    nlohmann::json body = { { "mate", mate ? nlohmann::json(*mate) : nlohmann::json() },
        { "motto", checked_motto }, { "open", open } };
    return read_raw(client, Method::Post, "api/profil", body, profile_table);
}

SiteResult<nlohmann::json> apply_developer(
    SiteClient& client, std::string_view pitch, const std::vector<std::string>& links)
{
    auto checked_pitch = QUV_TRY(client::text(pitch, 30, 600, "pitch"));
    std::vector<std::string> kept;
    // Blank entries are dropped before counting, so five entries of which two are blank pass as
    // three links. An empty list passes both checks below.
    for (const auto& link : links) {
        auto trimmed = util::text::trim(link);
        if (!trimmed.empty())
            kept.emplace_back(trimmed);
    }
    if (kept.size() > max_links)
        return fail(SiteError::invalid("too-many", "links"));
    if (!std::all_of(kept.begin(), kept.end(), link_passes))
        return fail(SiteError::invalid("gecersiz", "links"));
    return read_raw(client, Method::Post, "api/gelistirici",
        nlohmann::json { { "links", kept }, { "pitch", checked_pitch } });
}

} // namespace quv::site::commands
