#pragma once

// Getting into an account with e-mail and password, and out again. The site
// sets and clears the session with its cookie; these operations only check
// the arguments, send one POST and read the account afterwards.

#include "site/client/site_client.h"
#include "util/json/write.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

SiteResult<models::Me> login(SiteClient& client, std::string_view email, std::string_view password,
    const std::optional<std::string>& locale);

SiteResult<models::Me> register_account(SiteClient& client, std::string_view name, std::string_view email,
    std::string_view password, const std::optional<std::string>& locale);

struct LogoutResult {
    // The site took the sign-out (a 2xx that `applied_answer` accepts), or
    // no longer knew the session.
    bool server_confirmed = false;

    util::json::Ordered to_value() const;
};

// Never fails: the local session is dropped whatever the site answered.
LogoutResult logout(SiteClient& client);

SiteResult<models::Me> verify_email(SiteClient& client, std::string_view link);

SiteResult<void> resend_verification(SiteClient& client, const std::optional<std::string>& locale);

SiteResult<void> forgot_password(
    SiteClient& client, std::string_view email, const std::optional<std::string>& locale);

SiteResult<void> reset_password(SiteClient& client, std::string_view link, std::string_view password);

} // namespace quv::site::commands
