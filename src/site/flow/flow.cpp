/*
 * Opens the flow window and follows it to its end. The window's handlers pass each navigation to
 * decide(), which allows it, blocks it or ends the flow; an ending is handed to run_blocking,
 * where finish() adopts the session if needed, reports and closes the window. A flow can also end
 * by its window being destroyed or its opening failing. These paths share one atomic flag, and
 * whichever sets it first settles how the flow ends, so at most one final status is emitted.
 */
#include "site/flow/flow.h"

#include "site/client/session_cookie.h"
#include "util/crypto/uuid.h"

#include <atomic>

namespace quv::site::flow {

namespace {

using error::SiteError;
using Verdict = Decision::Verdict;

constexpr std::string_view title_prefix = "QUV skills · ";

// Whoever sets it first reports the flow's final status.
using Finished = std::shared_ptr<std::atomic<bool>>;

// Copied into each handler and into the finish task, which outlive the call to open(). The copies
// share one `finished` flag through its pointer.
struct Flow {
    FlowContext context;
    std::string id;
    FlowKind kind;
    std::string provider;
    Finished finished;

    void emit(
        std::string status, std::optional<std::string> code = {}, std::optional<std::string> host = {}) const
    {
        context.shell->emit("site-flow",
            FlowEvent { id, kind, std::move(status), std::move(code), std::move(host) }.to_value());
    }

    std::string label() const { return kind_label(kind, context.hosts.site); }
};

// Takes over the session the site set in the window; false for any failure,
// whose reason the front end does not need.
bool adopt_session(const Flow& flow, FlowWindow& window)
{
    auto& client = *flow.context.client;
    auto cookies = window.cookies(client.base_url() + "/");
    if (!cookies)
        return false;
    for (const auto& cookie : *cookies) {
        if (cookie.name != client::session_cookie_name)
            continue;
        if (!client.adopt_token(cookie.value))
            return false;
        // Having a cookie is not enough: the sign-in counts only when the site answers the account
        // request with a user.
        auto account = client.me();
        return account && account->user;
    }
    return false;
}

// Runs away from the window's handlers: the session is adopted over the
// network, which they must not wait for.
void finish(const Flow& flow, const std::shared_ptr<FlowWindow>& window, Decision decision)
{
    if (decision.verdict == Verdict::completed && flow.kind == FlowKind::sign_in) {
        if (!adopt_session(flow, *window))
            decision = { Verdict::failed, "session" };
        // Sent on success and failure alike, since the token may have been adopted before the
        // account request failed. It goes out ahead of the final "site-flow" event, so the new
        // status is known by then.
        flow.context.shell->emit("site-session", flow.context.client->status().to_value());
    }
    if (decision.verdict == Verdict::completed)
        flow.emit("completed");
    else
        flow.emit("failed", decision.code);
    // Closing comes last because adopt_session still reads the window's cookies. The flag is
    // already set, so on_destroyed adds no "cancelled".
    window->close();
}

bool on_navigation(const Flow& flow, const std::shared_ptr<FlowWindow>& window, const std::string& url)
{
    auto decision = decide(flow.context.hosts, flow.kind, flow.provider, url);
    switch (decision.verdict) {
    case Verdict::allow:
        return true;
    case Verdict::blocked:
        // A blocked navigation leaves the flag alone: the page stays where it is and the flow goes
        // on.
        flow.emit("blocked", std::nullopt, host_of(url));
        return false;
    case Verdict::completed:
    case Verdict::failed:
        break;
    }
    // exchange answers the earlier value, so the first end page sees false and goes on, while a
    // repeated one sees true and starts no second finish.
    if (flow.finished->exchange(true))
        return false;
    flow.context.run_blocking(
        [flow, window, decision = std::move(decision)] { finish(flow, window, decision); });
    // The end page is never shown.
    return false;
}

void on_page_load(const Flow& flow, FlowWindow& window, const std::string& url)
{
    auto title = std::string(title_prefix) + flow.label();
    if (auto host = host_of(url))
        title += " · " + *host;
    window.set_title(title);
}

void on_destroyed(const Flow& flow)
{
    // Reached with the flag unset when the window goes away before an end page was met, also when
    // open() closes it for a newer flow.
    if (!flow.finished->exchange(true))
        flow.emit(flow.kind == FlowKind::page ? "closed" : "cancelled");
}

FlowHandlers handlers_of(const Flow& flow)
{
    return {
        .navigation = [flow](const std::shared_ptr<FlowWindow>& window,
                          const std::string& url) { return on_navigation(flow, window, url); },
        .new_window = [flow](const std::string& url) { flow.emit("blocked", "popup", host_of(url)); },
        .page_load = [flow](FlowWindow& window, const std::string& url) { on_page_load(flow, window, url); },
        .destroyed = [flow] { on_destroyed(flow); },
    };
}

// A flow whose opening failed ends here, silently: the front end never
// learned its id.
SiteError abandon(const Flow& flow, FlowWindow& window, SiteError error)
{
    // The flag must be set before closing, or on_destroyed would report an end for an id the
    // caller never received.
    flow.finished->store(true);
    window.close();
    return error;
}

} // namespace

nlohmann::ordered_json FlowEvent::to_value() const
{
    // The ordered type keeps insertion order: id, flow, status, then code and host if present.
    nlohmann::ordered_json out = { { "id", id }, { "flow", kind_text(flow) }, { "status", status } };
    if (code)
        out["code"] = *code;
    if (host)
        out["host"] = *host;
    return out;
}

client::SiteResult<std::string> open(const FlowContext& context, FlowKind kind, const std::string& url,
    const std::string& provider, SessionCookie cookie)
{
    // Runs before anything that can fail, so the earlier flow is asked to close even if no new
    // window can be made.
    close(context);
    auto uuid = util::crypto::Uuid::generate_v4();
    if (!uuid)
        return fail(SiteError::internal("window", uuid.error()));
    Flow flow { context, uuid->hyphenated(), kind, provider, std::make_shared<std::atomic<bool>>(false) };
    // When the session is wanted, the window starts blank, because the cookie has to be set before
    // the first request to the site; the real URL is loaded afterwards.
    FlowWindowSpec spec {
        .title = std::string(title_prefix) + flow.label(),
        .start_url = cookie == SessionCookie::wanted ? "about:blank" : url,
    };
    auto window = context.shell->create_flow_window(spec, handlers_of(flow));
    if (!window)
        return fail(SiteError::internal("window", window.error()));
    if (cookie == SessionCookie::wanted) {
        // Without a token the page is still loaded, just without a session.
        if (auto token = context.client->token()) {
            auto set = (*window)->set_cookie(
                client::window_session_cookie(*token), context.client->base_url() + "/");
            if (!set)
                return fail(abandon(flow, **window, SiteError::internal("cookie", set.error())));
        }
        if (auto loaded = (*window)->load(url); !loaded)
            return fail(abandon(flow, **window, SiteError::internal("window", loaded.error())));
    }
    return flow.id;
}

void close(const FlowContext& context)
{
    if (auto window = context.shell->flow_window())
        window->close();
}

} // namespace quv::site::flow
