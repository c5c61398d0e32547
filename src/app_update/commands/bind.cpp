/*
 * Connects the five update commands to their bodies and turns each result into the dispatcher's
 * answer. The handlers share one UpdateServices, which lives as long as any of them holds it.
 * Binding stops at the first name that fails and answers that failure, so the later commands are
 * then not bound.
 */
#include "app_update/commands/bind.h"

#include "app_update/commands/update_commands.h"

namespace quv::app_update {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;

namespace {

// Passes an error on as its plain text, which is why the command bodies word their errors for the
// user.
Answer answer(Result<dispatch::AnswerValue> result)
{
    if (!result)
        return Answer::failure_text(std::move(result).error());
    return Answer::success(std::move(*result));
}

} // namespace

quv::Status bind_update_commands(dispatch::Dispatcher& dispatcher, UpdateServices services)
{
    auto shared = std::make_shared<UpdateServices>(std::move(services));
    QUV_TRY(dispatcher.bind("app_update_info", [shared](const Arguments&, CommandContext&) {
        return Answer::success(util::json::to_json(shared->state->info()));
    }));
    QUV_TRY(dispatcher.bind("app_update_set_auto", [shared](const Arguments& args, CommandContext&) {
        // The stored switch is a bool, so it is wrapped as an answer value first to fit the common
        // conversion.
        return answer(shared->state->set_auto(args.boolean("enabled")).map([](bool stored) {
            return dispatch::AnswerValue(stored);
        }));
    }));
    QUV_TRY(dispatcher.bind("app_update_check",
        [shared](const Arguments&, CommandContext&) { return answer(check_for_update(*shared)); }));
    QUV_TRY(dispatcher.bind("app_update_download", [shared](const Arguments&, CommandContext& context) {
        return answer(download_update(*shared, context));
    }));
    return dispatcher.bind("app_update_install",
        [shared](const Arguments&, CommandContext&) { return answer(install_update(*shared)); });
}

} // namespace quv::app_update
