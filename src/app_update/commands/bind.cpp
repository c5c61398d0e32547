#include "app_update/commands/bind.h"

#include "util/json/write.h"

namespace quv::app_update {

using shell::Answer;
using shell::Arguments;
using shell::CommandContext;

quv::Status bind_update_commands(shell::Dispatcher& dispatcher, std::shared_ptr<AppUpdate> update)
{
    QUV_TRY(dispatcher.bind("app_update_info", [update](const Arguments&, CommandContext&) {
        return Answer::success(util::json::to_json(update->info()));
    }));
    return dispatcher.bind("app_update_set_auto", [update](const Arguments& args, CommandContext&) {
        auto stored = update->set_auto(args.boolean("enabled"));
        if (!stored)
            return Answer::failure_text(std::move(stored).error());
        return Answer::success(*stored);
    });
}

} // namespace quv::app_update
