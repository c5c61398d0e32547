/*
 * Binds a single page command: its body builds a source request from the call's arguments, finds
 * the item through `Native`, and turns the source reader's result into the JSON answer.
 */
#include "shell/commands/source_commands.h"

#include "shell/commands/answers.h"
#include "source/reader/read.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

Status bind_source_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native,
    util::http::Endpoints endpoints, std::shared_ptr<const util::time::Clock> clock)
{
    // The handler runs long after this function has returned, so it owns its copies of the
    // endpoints and the two shared pointers.
    return dispatcher.bind("source_read",
        [native = std::move(native), endpoints = std::move(endpoints), clock = std::move(clock)](
            const Arguments& args, CommandContext&) {
            source::SourceRequest request { args.text("section"), args.text("path"), args.text("revision"),
                args.unsigned_32("page"), args.boolean("refresh") };
            // The item is looked up before anything is asked of the network.
            auto item = native->item(args.text("id"));
            if (!item)
                return Answer::failure_text(item.error());
            return answer_json(source::read({ native->state(), endpoints, *clock }, *item, request));
        });
}

} // namespace quv::shell
