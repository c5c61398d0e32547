#include "shell/commands/catalog_commands.h"

#include <map>

#include "core/transactions/left_folders.h"
#include "core/transactions/recover.h"
#include "report_skill/setup.h"
#include "shell/commands/answers.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

namespace {

// What the recovery of a load tells the overview: why every change waits,
// when it does, with the way out, and what the recoveries left that the
// person may remove.
struct Recovered {
    std::optional<core::transactions::Waiting> waiting;
    std::vector<std::string> notes;
};

// Loads the workspace when it is empty, then completes or rolls back an
// interrupted change, and gives the signed-in account the favourites marked
// while no one was signed in; never waits for a running change. Fails with
// the load's error.
Result<Recovered> load_and_recover(const Native& native, const std::string& account)
{
    auto guard = native.workspace()->try_lock();
    if (!guard)
        return Recovered {};
    std::optional<core::Manager>& workspace = **guard;
    if (!workspace)
        workspace.emplace(QUV_TRY(core::Manager::load(native.machine(), native.state(), native.catalog())));
    Recovered recovered;
    if (auto settled = core::transactions::recover(*workspace); !settled) {
        recovered.waiting = std::move(settled.error());
    } else {
        // A store that cannot be saved keeps them where they are; the
        // account's next change of its favourites takes them over in its own
        // save.
        (void)workspace->adopt_signed_out_favorites(account);
    }
    recovered.notes = core::transactions::left_folder_notes(*workspace);
    return recovered;
}

// Keeps the report skill in line with the settings while collection is on.
// Never waits: a busy or broken report store skips this, and its lock is
// released before the workspace lock is tried.
void reconcile_report_skill(const Native& native)
{
    auto store = native.reports()->try_lock();
    if (!store)
        return;
    if ((*store)->settings().collect == true)
        (void)report_skill::reconcile(native.machine(), native.state(), (*store)->settings());
}

Answer overview(const Native& native, const std::string& account)
{
    reconcile_report_skill(native);
    auto recovered = load_and_recover(native, account);
    if (!recovered)
        return Answer::failure_text(recovered.error());
    auto fresh = native.snapshot();
    if (!fresh)
        return Answer::failure_text(fresh.error());
    core::Overview summary = fresh->overview(account);
    if (auto& waiting = recovered->waiting) {
        summary.recovery_warning = std::move(waiting->text);
        summary.recovery_set_aside = waiting->set_aside;
        summary.recovery_start_with = std::move(waiting->start_with);
    }
    summary.recovery_notes = std::move(recovered->notes);
    auto written = core::to_json(summary);
    return written ? Answer::success(std::move(*written)) : Answer::failure_text(written.error());
}

// Filters only the local catalog can apply; every other query asks the site.
bool stays_local(const core::Query& query)
{
    return query.only_ready || query.favorites_only || !query.author.empty() || !query.tag.empty()
        || query.sort == "author";
}

// The favourites as the query sees them: compiled-in items in catalog order,
// each replaced by its stored site record when there is one, then the site
// items the catalog does not carry, in favourites order. Nothing else can
// match a favourites-only query, so only these are indexed.
std::shared_ptr<const core::SharedCatalog> favorites_catalog(
    const core::Manager& manager, const std::vector<std::string>& favorites, const live_catalog::LiveCatalog& live)
{
    std::map<std::string_view, std::optional<core::Item>> found;
    for (const auto& id : favorites)
        if (!found.contains(id)) {
            auto record = live.find(id);
            found.emplace(id, record ? std::optional(std::move(record->item)) : std::nullopt);
        }
    core::Catalog widened { {}, manager.catalog().source, manager.catalog().generated_at };
    for (const auto& item : manager.catalog().items) {
        auto entry = found.find(item.id);
        if (entry == found.end())
            continue;
        widened.items.push_back(entry->second ? *entry->second : item);
        entry->second.reset();
        found.erase(entry);
    }
    for (const auto& id : favorites)
        if (auto entry = found.find(id); entry != found.end()) {
            if (entry->second)
                widened.items.push_back(std::move(*entry->second));
            found.erase(entry);
        }
    return core::SharedCatalog::create(std::move(widened));
}

Answer query_catalog(const Native& native, const Arguments& args, const std::string& account)
{
    auto query = read_argument<core::Query>(args, "query");
    if (!query)
        return Answer::failure_text(query.error());
    auto fresh = native.snapshot();
    if (!fresh)
        return Answer::failure_text(fresh.error());
    const auto& live = native.live();
    bool local = stays_local(*query);
    if (!local && live) {
        if (auto page = live->query(*query, fresh->catalog().items))
            return Answer::success(util::json::to_json(*page));
    }
    const auto& favorites = core::favorites_of(fresh->store(), account);
    core::CatalogPage page = query->favorites_only && live
        ? core::run_query(*favorites_catalog(*fresh, favorites, *live), favorites, *query)
        : fresh->query(*query, account);
    page.origin = local ? "local" : "offline";
    return Answer::success(util::json::to_json(page));
}

// The item of this id. A site item this run has not met yet ("quv-live:" and
// its slug, as the site's news, notifications and profiles name it) is looked
// up in the site's catalog, whose row may name an item the program carries:
// that item comes back under its own id. The store's "not found" stands when
// the site has no row with that slug or cannot be asked.
Result<core::Item> item_met_or_listed(const Native& native, std::string_view id)
{
    auto item = native.item(id);
    if (item || !native.live() || !id.starts_with(live_catalog::live_id_prefix))
        return item;
    auto record = native.live()->find_on_site(
        id.substr(live_catalog::live_id_prefix.size()), native.catalog()->items());
    if (!record)
        return item;
    return std::move(record->item);
}

// Keeps the site record of an item the user acts on, so that it is found
// after a restart without asking the site.
Status persist_live(const Native& native, const std::string& id)
{
    if (!native.live())
        return {};
    auto record = native.live()->find(id);
    return record ? native.live()->persist(*record) : Status {};
}

// The site item ids of a bulk add, at most 200; the others are dropped.
std::vector<std::string> live_favorite_ids(std::vector<std::string> ids)
{
    constexpr std::size_t max_added = 200;
    std::erase_if(ids, [](const std::string& id) {
        return !id.starts_with(live_catalog::live_id_prefix)
            || !live_catalog::valid_slug(std::string_view(id).substr(live_catalog::live_id_prefix.size()));
    });
    if (ids.size() > max_added)
        ids.resize(max_added);
    return ids;
}

} // namespace

Status bind_catalog_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native, SignedInAccount account)
{
    // Read once per command, so that one command never mixes two accounts' favourites.
    auto signed_in = [account = std::move(account)] { return account ? account() : std::string(); };
    QUV_TRY(dispatcher.bind("get_item", [native](const Arguments& args, CommandContext&) {
        return answer_json(item_met_or_listed(*native, args.text("id")));
    }));
    QUV_TRY(dispatcher.bind("overview",
        [native, signed_in](const Arguments&, CommandContext&) { return overview(*native, signed_in()); }));
    QUV_TRY(dispatcher.bind("query_catalog", [native, signed_in](const Arguments& args, CommandContext&) {
        return query_catalog(*native, args, signed_in());
    }));
    QUV_TRY(dispatcher.bind("save_preferences", [native](const Arguments& args, CommandContext&) {
        auto preferences = read_argument<core::Preferences>(args, "preferences");
        if (!preferences)
            return Answer::failure_text(preferences.error());
        return answer_json(with_workspace(
            *native->workspace(), [&](core::Manager& manager) { return manager.preferences(*preferences); }));
    }));
    QUV_TRY(dispatcher.bind("toggle_favorite", [native, signed_in](const Arguments& args, CommandContext&) {
        std::string id = args.text("id");
        if (auto item = native->item(id); !item)
            return Answer::failure_text(item.error());
        if (auto stored = persist_live(*native, id); !stored)
            return Answer::failure_text(stored.error());
        auto account = signed_in();
        return answer_json(with_workspace(
            *native->workspace(), [&](core::Manager& manager) { return manager.favorite_known(id, account); }));
    }));
    QUV_TRY(dispatcher.bind("add_favorites", [native, signed_in](const Arguments& args, CommandContext&) {
        std::vector<std::string> ids = live_favorite_ids(args.text_list("ids"));
        // A record that cannot be stored is still added; it stays in memory.
        for (const auto& id : ids)
            (void)persist_live(*native, id);
        auto account = signed_in();
        return answer_json(with_workspace(
            *native->workspace(), [&](core::Manager& manager) { return manager.add_favorites(ids, account); }));
    }));
    return {};
}

} // namespace quv::shell
