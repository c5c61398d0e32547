#pragma once

// `site_flow_open` and `site_flow_close`: the web flow window on the window
// shell the host provides. They run in their task, never on the blocking
// pool, and leave "site-session" to the flow itself.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"
#include "site/flow/rules.h"
#include "site/flow/window_shell.h"

#include <memory>

namespace quv::site::commands {

// A flow's finish runs on `executor`'s blocking pool, which must outlive the
// flow windows' handlers.
Status bind_flow_commands(dispatch::Dispatcher& dispatcher, dispatch::Executor& executor,
    std::shared_ptr<SiteState> state, std::shared_ptr<flow::WindowShell> shell, flow::FlowHosts hosts);

} // namespace quv::site::commands
