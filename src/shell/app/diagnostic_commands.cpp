/*
 * Gives fixed answers to two commands: `smoke_enabled` succeeds with false and `smoke_complete`
 * fails with a constant text, neither looking at its arguments, and the first failed binding is
 * returned.
 */
#include "shell/app/diagnostic_commands.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

Status bind_diagnostic_commands(Dispatcher& dispatcher)
{
    QUV_TRY(dispatcher.bind("smoke_enabled", [](const Arguments&, CommandContext&) {
        return Answer::success(false);
    }));
    QUV_TRY(dispatcher.bind("smoke_complete", [](const Arguments&, CommandContext&) {
        return Answer::failure_text("Tanılama modu kapalı.");
    }));
    return {};
}

} // namespace quv::shell
