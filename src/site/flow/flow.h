#pragma once

// The web flow window: a second window in which the user signs in through an
// identity provider, connects Whop, pays or views a page of the site. Every
// navigation is checked against the flow's rules, pop-ups and downloads are
// refused, the site's end page finishes the flow, and the course of the flow
// reaches the window "main" as "site-flow" events. At most one flow window
// is open; opening another closes the old one, which reports its own end.

#include "site/client/site_client.h"
#include "site/flow/flow_request.h"
#include "site/flow/rules.h"
#include "site/flow/window_shell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quv::site::flow {

// The payload of "site-flow".
struct FlowEvent {
    std::string id;
    FlowKind flow = FlowKind::page;
    // "blocked", "completed", "failed", "cancelled" or "closed".
    std::string status;
    std::optional<std::string> code;
    std::optional<std::string> host;

    nlohmann::ordered_json to_value() const;
};

struct FlowContext {
    std::shared_ptr<WindowShell> shell;
    std::shared_ptr<client::SiteClient> client;
    FlowHosts hosts;
    // Runs a flow's finish, which waits on the network, away from the
    // window's handlers, on threads the application joins before it ends.
    std::function<void(std::function<void()>)> run_blocking;
};

enum class SessionCookie { wanted, not_wanted };

// Opens the flow's window and answers the new flow's id: internal "window"
// when the window cannot be made or load its page, internal "cookie" when the
// session cannot be handed to it. A window whose opening failed is closed
// again without any event, as its flow never started for the front end.
client::SiteResult<std::string> open(const FlowContext& context, FlowKind kind, const std::string& url,
    const std::string& provider, SessionCookie cookie);

// Asks the open flow window, if any, to close.
void close(const FlowContext& context);

} // namespace quv::site::flow
