#pragma once

// The shape every asynchronous site command shares: run one client operation,
// tell the window "main" when the session changed meanwhile, and answer the
// operation's JSON value or its `SiteError`.

#include "shell/dispatch/dispatcher.h"
#include "site/client/site_client.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

using Body = std::function<SiteResult<shell::AnswerValue>(SiteClient&)>;

// Runs `body` and compares the client's change counter before and after it:
// when it moved, "site-session" carries the session status, also after a
// failed body (a failed sign-in that ended a session still changed it). A
// body that throws leaves through here untouched; the dispatcher answers it
// as internal "task" and no event is sent.
shell::Answer run_in_frame(SiteClient& client, shell::CommandContext& context, const Body& body);

// The session status as "site-session" carries it.
void emit_session(SiteClient& client, shell::CommandContext& context);

// "en" only for exactly "en"; every other value, and none, is "tr".
std::string_view site_locale(const std::optional<std::string>& locale);

} // namespace quv::site::commands
