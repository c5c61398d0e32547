#pragma once

// The signed-in user's account beyond signing in: settings, the profile, the
// developer programme and the Whop link. Answers the site gives as its own
// JSON pass through unchanged.

#include "site/client/site_client.h"
#include "util/json/read.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

struct AccountAction {
    enum class Kind { rename, locale, change_password, sign_out_everywhere, remove };
    Kind kind = Kind::sign_out_everywhere;
    std::string name;
    std::string locale;
    std::string current;
    std::string next;
};

Status read_value(util::json::Value& value, AccountAction& out, util::json::Cursor& cursor);

// POST api/account, then the fresh snapshot from api/me, so that the answer
// shows the account (and the session) as they stand after the change. When
// only that read fails, the change is still answered as made, with a
// snapshot that holds the session's user and nothing else.
SiteResult<models::Me> update_account(SiteClient& client, const AccountAction& action);

SiteResult<void> disconnect_whop(SiteClient& client);

// The own profile without an id (needs a session), anyone's with one.
SiteResult<nlohmann::json> profile(SiteClient& client, const std::optional<std::string>& id);

SiteResult<nlohmann::json> update_profile(SiteClient& client, const std::optional<std::string>& motto,
    const std::optional<std::string>& mate, bool open);

SiteResult<nlohmann::json> apply_developer(
    SiteClient& client, std::string_view pitch, const std::vector<std::string>& links);

} // namespace quv::site::commands
