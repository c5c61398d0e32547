/*
 * Binds the commands that open a web flow, start a checkout and close the flow. All three handlers
 * work on copies of one flow context, built once at binding. Opening and checkout both end in
 * flow::open and answer the id it returns. An unreadable argument is answered as text, whereas a
 * failure of the operation is answered as the error's JSON.
 */
#include "site/commands/flow_commands.h"

#include "site/commands/frame.h"
#include "site/commands/market.h"
#include "site/flow/flow.h"
#include "util/url/url.h"

namespace quv::site::commands {

namespace {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;

Answer site_error(const error::SiteError& error)
{
    return Answer::failure(dispatch::AnswerValue(error.to_json()));
}

Answer open_flow(const flow::FlowContext& context, const Arguments& args)
{
    auto request = util::json::read_text<flow::FlowRequest>(
        args.value("request").dump(), util::json::Positions::hidden);
    if (!request)
        return Answer::failure_text(args.invalid("request", request.error()));
    auto start = flow::start_url(*request, context.client->base_url());
    if (!start)
        return site_error(start.error());
    // The kind is known only once start_url has read the request, so the session check comes after
    // it. Returning here keeps a window from opening for a connection that has no session to
    // attach to.
    if (start->kind == flow::FlowKind::connect_whop && !context.client->token())
        return site_error(error::SiteError::of(error::Kind::Unauthenticated));
    // Of the kinds that reach this point, only connect_whop and page ask for the session cookie;
    // any other opens without it.
    bool cookie = start->kind == flow::FlowKind::connect_whop || start->kind == flow::FlowKind::page;
    auto id = flow::open(context, start->kind, start->url, start->provider,
        cookie ? flow::SessionCookie::wanted : flow::SessionCookie::not_wanted);
    if (!id)
        return site_error(id.error());
    return Answer::success(*id);
}

// The item is read before the frame; the window opens only after the frame
// has told the window "main" about a session the checkout renewed or ended.
// From then on the checkout reports as "site-flow" under the answered id.
Answer start_checkout(const flow::FlowContext& context, const Arguments& args, CommandContext& events)
{
    auto item = read_argument<CheckoutItem>(args, "item");
    if (!item)
        return Answer::failure_text(std::move(item).error());
    // Declared outside the body because the frame's success value is only null here; the body
    // writes the URL through its reference capture. That is sound because run_in_frame calls the
    // body before it returns.
    std::string url;
    auto answer
        = run_in_frame(*context.client, events, [&](SiteClient& held) -> SiteResult<dispatch::AnswerValue> {
              url = QUV_TRY(checkout(held, *item));
              return dispatch::AnswerValue(nullptr);
          });
    // After a failed body the URL is still empty, so the frame's answer must go back before
    // anything is parsed.
    if (!answer.ok)
        return answer;
    auto parsed = util::url::Url::parse(url);
    if (!parsed)
        return site_error(error::SiteError::internal("url", parsed.error()));
    auto id = flow::open(context, flow::FlowKind::checkout, parsed->href(), "", flow::SessionCookie::not_wanted);
    if (!id)
        return site_error(id.error());
    return Answer::success(*id);
}

} // namespace

Status bind_flow_commands(dispatch::Dispatcher& dispatcher, dispatch::Executor& executor,
    std::shared_ptr<SiteState> state, std::shared_ptr<flow::WindowShell> shell, flow::FlowHosts hosts)
{
    // The context takes its own reference to the client that the state holds now, so these
    // handlers keep using that client even if the state is later given another. The executor is
    // captured by reference and is not kept alive by the context.
    flow::FlowContext context { std::move(shell), state->client, std::move(hosts),
        [&executor](std::function<void()> work) { executor.spawn_blocking(std::move(work)); } };
    QUV_TRY(dispatcher.bind("site_flow_open",
        [context](const Arguments& args, CommandContext&) { return open_flow(context, args); }));
    QUV_TRY(dispatcher.bind("site_checkout_start", [context](const Arguments& args, CommandContext& events) {
        return start_checkout(context, args, events);
    }));
    return dispatcher.bind("site_flow_close", [context](const Arguments&, CommandContext&) {
        flow::close(context);
        return Answer::success(nullptr);
    });
}

} // namespace quv::site::commands
