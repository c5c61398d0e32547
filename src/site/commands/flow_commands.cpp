#include "site/commands/flow_commands.h"

#include "site/flow/flow.h"

namespace quv::site::commands {

namespace {

using shell::Answer;
using shell::Arguments;
using shell::CommandContext;

Answer open_flow(const flow::FlowContext& context, const Arguments& args)
{
    auto request = util::json::read_text<flow::FlowRequest>(
        args.value("request").dump(), util::json::Positions::hidden);
    if (!request)
        return Answer::failure_text(args.invalid("request", request.error()));
    auto start = flow::start_url(*request, context.client->base_url());
    if (!start)
        return Answer::failure(shell::AnswerValue(start.error().to_json()));
    if (start->kind == flow::FlowKind::connect_whop && !context.client->token())
        return Answer::failure(
            shell::AnswerValue(error::SiteError::of(error::Kind::Unauthenticated).to_json()));
    bool cookie = start->kind == flow::FlowKind::connect_whop || start->kind == flow::FlowKind::page;
    auto id = flow::open(context, start->kind, start->url, start->provider,
        cookie ? flow::SessionCookie::wanted : flow::SessionCookie::not_wanted);
    if (!id)
        return Answer::failure(shell::AnswerValue(id.error().to_json()));
    return Answer::success(*id);
}

} // namespace

Status bind_flow_commands(shell::Dispatcher& dispatcher, std::shared_ptr<SiteState> state,
    std::shared_ptr<flow::WindowShell> shell, flow::FlowHosts hosts)
{
    flow::FlowContext context { std::move(shell), state->client, std::move(hosts) };
    QUV_TRY(dispatcher.bind("site_flow_open",
        [context](const Arguments& args, CommandContext&) { return open_flow(context, args); }));
    return dispatcher.bind("site_flow_close", [context](const Arguments&, CommandContext&) {
        flow::close(context);
        return Answer::success(nullptr);
    });
}

} // namespace quv::site::commands
