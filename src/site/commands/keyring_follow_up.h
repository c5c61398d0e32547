#pragma once

// What `site_session` cannot know while the keyring has not answered yet:
// that no keyring keeps the sign-in, or how the saved session came out. The
// window "main" learns it by "site-session" once the keyring has decided,
// without asking again.

#include "dispatch/dispatcher.h"
#include "site/commands/site_state.h"

#include <memory>

namespace quv::site::commands {

// Waits for the keyring's decision on `executor`'s blocking pool and then
// emits "site-session" through `outbox` when the status says more than
// before. The executor must be shut down before the outbox goes.
void follow_keyring_decision(
    dispatch::Executor& executor, dispatch::Outbox& outbox, std::shared_ptr<SiteState> state);

} // namespace quv::site::commands
