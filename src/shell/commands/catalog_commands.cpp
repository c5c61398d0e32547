#include "shell/commands/catalog_commands.h"

#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::shell {
namespace {

template <typename T>
Answer answer_json(const Result<T>& result)
{
    if (!result)
        return Answer::failure_text(result.error());
    return Answer::success(util::json::to_json(*result));
}

// Records nested in the arguments are read with the same reader as files,
// so their errors read the same; the argument error names the key.
template <typename T>
Result<T> read_argument(const Arguments& args, std::string_view key)
{
    auto read = util::json::read_text<T>(args.value(key).dump(), util::json::Positions::hidden);
    if (!read)
        return fail(args.invalid(key, read.error()));
    return read;
}

// Loads the workspace when it is empty; never waits for a running change.
// Answers the load's error when that fails.
Status load_workspace_if_free(const Native& native)
{
    auto guard = native.workspace()->try_lock();
    if (!guard)
        return {};
    std::optional<core::Manager>& workspace = **guard;
    if (!workspace)
        workspace.emplace(QUV_TRY(core::Manager::load(native.machine(), native.state(), native.catalog())));
    return {};
}

Answer overview(const Native& native)
{
    if (auto loaded = load_workspace_if_free(native); !loaded)
        return Answer::failure_text(loaded.error());
    auto fresh = native.snapshot();
    if (!fresh)
        return Answer::failure_text(fresh.error());
    core::Overview summary = fresh->overview();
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
