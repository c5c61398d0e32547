/*
 * Answers the page's reads of the site's listings from the live catalog. Queries that arrive as
 * JSON are read into their types first, and one that does not fit is answered as a failure without
 * asking the catalog. The remaining handlers pass the catalog's result straight on.
 */
#include "shell/commands/live_commands.h"

#include "live_catalog/listings.h"
#include "shell/commands/answers.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

using live_catalog::LiveCatalog;

Status bind_live_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native)
{
    // Taken once while binding and copied into the handlers, which use it without testing for null
    // and keep the catalog alive.
    std::shared_ptr<LiveCatalog> live = native->live();
    // A site record is resolved (the page asked, nothing written); any other
    // id is the catalog's item, without a request.
    QUV_TRY(dispatcher.bind("resolve_catalog_item", [native, live](const Arguments& args, CommandContext&) {
        std::string id = args.text("id");
        // The record found is this handler's own, so it can be moved into the resolve.
        if (auto record = live->find(id))
            return answer_json(live->resolve(std::move(*record)));
        return answer_json(native->item(id));
    }));
    QUV_TRY(dispatcher.bind("read_benchmark", [live](const Arguments& args, CommandContext&) {
        auto query = read_argument<live_catalog::BenchmarkQuery>(args, "query");
        if (!query)
            return Answer::failure_text(query.error());
        return answer_json(live->benchmark(*query));
    }));
    QUV_TRY(dispatcher.bind("benchmark_market",
        [live](const Arguments&, CommandContext&) { return answer_json(live->benchmark_market()); }));
    QUV_TRY(dispatcher.bind("benchmark_results", [live](const Arguments&, CommandContext&) {
        // There is no error to unpack here, so the value is wrapped as a success directly and not
        // through answer_json.
        return Answer::success(util::json::Ordered(live->benchmark_results()));
    }));
    QUV_TRY(dispatcher.bind("read_community", [live](const Arguments& args, CommandContext&) {
        auto query = read_argument<live_catalog::CommunityQuery>(args, "query");
        if (!query)
            return Answer::failure_text(query.error());
        return answer_json(live->community(*query));
    }));
    QUV_TRY(dispatcher.bind("read_community_comments", [live](const Arguments& args, CommandContext&) {
        // A missing topic is passed on as an empty optional, not refused.
        return answer_json(live->comments(args.optional_text("topic")));
    }));
    return {};
}

} // namespace quv::shell
