#pragma once

// The shape every asynchronous site command shares: run one client operation,
// tell the window "main" when the session changed meanwhile, and answer the
// operation's JSON value or its `SiteError`.

#include "dispatch/dispatcher.h"
#include "site/client/site_client.h"
#include "site/commands/site_state.h"
#include "util/json/read.h"
#include "util/json/write.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace quv::site::commands {

using client::SiteClient;
using client::SiteResult;

using Body = std::function<SiteResult<dispatch::AnswerValue>(SiteClient&)>;

// Runs `body` and compares the client's change counter before and after it:
// when it moved, "site-session" carries the session status, also after a
// failed body (a failed sign-in that ended a session still changed it) and
// before a fault of the body goes on to the dispatcher, which answers it as
// internal "task".
dispatch::Answer run_in_frame(SiteClient& client, dispatch::CommandContext& context, const Body& body);

// The session status as "site-session" carries it.
void emit_session(SiteClient& client, dispatch::CommandContext& context);

// Converts each kind of operation result to the command's JSON answer:
// nothing is null, a JSON value passes as it is, a record writes itself, and
// a list of records is written as an array of them.
template<typename T> SiteResult<dispatch::AnswerValue> as_answer(SiteResult<T> result)
{
    if (!result)
        return fail(std::move(result).error());
    if constexpr (std::is_same_v<T, void>)
        return dispatch::AnswerValue(nullptr);
    else if constexpr (std::is_same_v<T, nlohmann::json>)
        return dispatch::AnswerValue(std::move(*result));
    else if constexpr (requires(const T& value) { value.to_value(); })
        return result->to_value();
    else
        return util::json::to_json(*result);
}

// Binds a command in the frame: `operation(client, arguments)` gives the
// operation's result, converted by `as_answer`. The command holds its own
// reference to the client for the whole call.
template<typename Operation>
Status bind_framed(dispatch::Dispatcher& dispatcher, std::string_view name,
    const std::shared_ptr<SiteState>& state, Operation operation)
{
    return dispatcher.bind(
        name, [state, operation](const dispatch::Arguments& args, dispatch::CommandContext& context) {
            std::shared_ptr<SiteClient> client = state->client;
            return run_in_frame(
                *client, context, [&](SiteClient& held) { return as_answer(operation(held, args)); });
        });
}

// Reads a record argument the dispatcher has checked as an object (or an
// array of its fields) with the same reader as the site's records, so its
// errors read like every other argument error.
template<typename T> Result<T> read_argument(const dispatch::Arguments& args, std::string_view key)
{
    auto read = util::json::read_text<T>(args.value(key).dump(), util::json::Positions::hidden);
    if (!read)
        return fail(args.invalid(key, read.error()));
    return read;
}

// Binds a command in the frame whose record argument `key` is read before
// the frame starts: an unreadable one is an argument error, answered as text
// like every other. `operation(client, arguments, argument)` gives the
// operation's result.
template<typename Argument, typename Operation>
Status bind_framed_with(dispatch::Dispatcher& dispatcher, std::string_view name,
    const std::shared_ptr<SiteState>& state, std::string_view key, Operation operation)
{
    return dispatcher.bind(
        name, [state, key, operation](const dispatch::Arguments& args, dispatch::CommandContext& context) {
            auto argument = read_argument<Argument>(args, key);
            if (!argument)
                return dispatch::Answer::failure_text(std::move(argument).error());
            std::shared_ptr<SiteClient> client = state->client;
            return run_in_frame(*client, context,
                [&](SiteClient& held) { return as_answer(operation(held, args, *argument)); });
        });
}

// "en" only for exactly "en"; every other value, and none, is "tr".
std::string_view site_locale(const std::optional<std::string>& locale);

} // namespace quv::site::commands
