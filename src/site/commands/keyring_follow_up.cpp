/*
 * Queues one blocking task that settles the client's keyring state and emits the session status
 * only when settle_keyring returns true.
 */
#include "site/commands/keyring_follow_up.h"

#include "site/commands/frame.h"

namespace quv::site::commands {

void follow_keyring_decision(
    dispatch::Executor& executor, dispatch::Outbox& outbox, std::shared_ptr<SiteState> state)
{
    executor.spawn_blocking([&outbox, client = state->client] {
        if (!client->settle_keyring())
            return;
        dispatch::CommandContext events(outbox);
        emit_session(*client, events);
    });
}

} // namespace quv::site::commands
