#include "shell/app/diagnostic_commands.h"

namespace quv::shell {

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
