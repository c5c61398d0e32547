#include "shell/commands/catalog_commands.h"

#include "shell/commands/answers.h"

namespace quv::shell {
namespace {

// Loads the workspace when it is empty, then completes or rolls back an
// interrupted change; never waits for a running one. Fails with the load's
// error; the recovery's error comes back as the warning.
Result<std::optional<std::string>> load_and_recover(const Native& native)
{
    auto guard = native.workspace()->try_lock();
    if (!guard)
        return std::nullopt;
    std::optional<core::Manager>& workspace = **guard;
    if (!workspace)
        workspace.emplace(QUV_TRY(core::Manager::load(native.machine(), native.state(), native.catalog())));
    if (auto recovered = workspace->recover_pending(); !recovered)
        return std::optional<std::string>(recovered.error());
    return std::nullopt;
}

Answer overview(const Native& native)
{
    auto warning = load_and_recover(native);
    if (!warning)
        return Answer::failure_text(warning.error());
    auto fresh = native.snapshot();
    if (!fresh)
        return Answer::failure_text(fresh.error());
    core::Overview summary = fresh->overview();
    summary.recovery_warning = std::move(*warning);
    auto written = core::to_json(summary);
    return written ? Answer::success(std::move(*written)) : Answer::failure_text(written.error());
}

// The live catalog is not part of this build: a query that would ask it
// answers the local page as the offline fallback.
bool stays_local(const core::Query& query)
{
    return query.only_ready || query.favorites_only || !query.author.empty() || !query.tag.empty()
        || query.sort == "author";
}

Answer query_catalog(const Native& native, const Arguments& args)
{
    auto query = read_argument<core::Query>(args, "query");
    if (!query)
        return Answer::failure_text(query.error());
    auto fresh = native.snapshot();
    if (!fresh)
        return Answer::failure_text(fresh.error());
    core::CatalogPage page = fresh->query(*query);
    page.origin = stays_local(*query) ? "local" : "offline";
    return Answer::success(util::json::to_json(page));
}

} // namespace

Status bind_catalog_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native)
{
    QUV_TRY(dispatcher.bind("get_item", [native](const Arguments& args, CommandContext&) {
        return answer_json(native->item(args.text("id")));
    }));
    QUV_TRY(dispatcher.bind("overview", [native](const Arguments&, CommandContext&) { return overview(*native); }));
    QUV_TRY(dispatcher.bind("query_catalog",
        [native](const Arguments& args, CommandContext&) { return query_catalog(*native, args); }));
    QUV_TRY(dispatcher.bind("save_preferences", [native](const Arguments& args, CommandContext&) {
        auto preferences = read_argument<core::Preferences>(args, "preferences");
        if (!preferences)
            return Answer::failure_text(preferences.error());
        return answer_json(with_workspace(*native->workspace(),
            [&](core::Manager& manager) { return manager.preferences(*preferences); }));
    }));
    QUV_TRY(dispatcher.bind("toggle_favorite", [native](const Arguments& args, CommandContext&) {
        std::string id = args.text("id");
        if (auto item = native->item(id); !item)
            return Answer::failure_text(item.error());
        return answer_json(
            with_workspace(*native->workspace(), [&](core::Manager& manager) { return manager.favorite_known(id); }));
    }));
    QUV_TRY(dispatcher.bind("add_favorites", [native](const Arguments& args, CommandContext&) {
        std::vector<std::string> ids = args.text_list("ids");
        return answer_json(
            with_workspace(*native->workspace(), [&](core::Manager& manager) { return manager.add_favorites(ids); }));
    }));
    return {};
}

} // namespace quv::shell
