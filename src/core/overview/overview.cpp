/*
 * Gathers what the overview shows from the catalog, the store, the machine and the state folder,
 * and turns it into JSON. The catalog figures come from counts made earlier when those can be
 * combined exactly with the items in front of them, and otherwise from a count of the whole
 * catalog. The texts are copied into the overview, so it does not depend on the bytes the counts
 * view.
 */
#include "core/overview/overview.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "core/agents/agent_json.h"
#include "core/agents/agents.h"
#include "core/files/path_text.h"

namespace quv::core {

namespace {

// TextCount only views its text, so each one is copied into a string the overview owns.
std::vector<Count> copied(std::span<const TextCount> counts)
{
    std::vector<Count> copies;
    copies.reserve(counts.size());
    for (const auto& [text, number] : counts)
        copies.emplace_back(std::string(text), number);
    return copies;
}

// What the overview says of the catalog, counted item by item.
void count_whole(const Catalog& catalog, Overview& overview)
{
    auto counts
        = count_items(catalog.items, { overview_author_limit, overview_tag_limit, overview_featured_limit });
    overview.skills = counts.skills;
    overview.mcp = counts.mcp;
    overview.installable = counts.installable;
    for (auto position : counts.featured)
        overview.featured.push_back(catalog.items[position]);
    overview.authors = copied(counts.authors.most);
    overview.tags = copied(counts.tags.most);
    overview.categories = copied(counts.categories.most);
}

// The same from the counts made before of the items from `run.first` on and
// the items in front of them; false when those counts cannot tell.
bool count_from(const Catalog& catalog, const CountedRun& run, Overview& overview)
{
    // `run.counts` must point at counts made from the items at `run.first` onward. The checks
    // below compare the number of items and the featured positions, not the items themselves. The
    // first comparison also keeps the subtraction from wrapping.
    const auto& back = *run.counts;
    if (run.first > catalog.items.size() || catalog.items.size() - run.first != back.items
        || std::ranges::any_of(
            back.featured, [&](auto position) { return run.first + position >= catalog.items.size(); }))
        return false;
    // Authors and tags are kept in full because most_frequent_of needs a complete front list to
    // add to the back one.
    auto front = count_items(
        std::span(catalog.items).first(run.first), { every_text, every_text, overview_featured_limit });
    // Gives nothing when a text left out of `back` might belong in the result. With a limit of 2,
    // back counts a 5 and b 4 and at most 3 for the rest; a front c of 2 could total 5 and pass b,
    // so the merge cannot tell.
    auto authors = most_frequent_of(front.authors, back.authors, overview_author_limit);
    auto tags = most_frequent_of(front.tags, back.tags, overview_tag_limit);
    // With no limit, this succeeds only when `back` left no category out.
    auto categories = most_frequent_of(front.categories, back.categories, every_text);
    // Nothing has been written to `overview` yet, so count_whole can still append to empty lists
    // after a false return.
    if (!authors || !tags || !categories)
        return false;
    overview.skills = front.skills + back.skills;
    overview.mcp = front.mcp + back.mcp;
    overview.installable = front.installable + back.installable;
    for (auto position : front.featured)
        overview.featured.push_back(catalog.items[position]);
    // Back positions count from the start of the run: with `run.first` 3, position 4 is item 7.
    // Front items come first in the catalog, so they take the limited places first.
    for (auto position : back.featured)
        if (overview.featured.size() < overview_featured_limit)
            overview.featured.push_back(catalog.items[run.first + position]);
    overview.authors = copied(*authors);
    overview.tags = copied(*tags);
    overview.categories = copied(*categories);
    return true;
}

std::uint64_t count_entries(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    // A folder that does not exist or cannot be opened counts as empty rather than failing the
    // overview.
    if (error)
        return 0;
    std::uint64_t entries = 0;
    for (auto it = listing; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        ++entries;
    }
    return entries;
}

util::json::Ordered count_list(const std::vector<Count>& counts)
{
    auto list = util::json::Ordered::array();
    // Pairs in an array keep the ranking, as in ["git", 12].
    for (const auto& [text, number] : counts)
        list.push_back(util::json::Ordered::array({ text, number }));
    return list;
}

} // namespace

Overview build_overview(const Catalog& catalog, const Store& store, const Machine& machine,
    const std::filesystem::path& state_dir, std::optional<CountedRun> counted)
{
    Overview overview;
    // The earlier counts are tried first, and a false return falls back to the full count.
    if (!counted || !count_from(catalog, *counted, overview))
        count_whole(catalog, overview);
    overview.total = catalog.items.size();
    overview.generated_at = catalog.generated_at;
    overview.source = catalog.source;
    overview.agents = detect_agents(machine);
    overview.installed = store.installed;
    // Takes records from the front of the history; the minimum keeps the end iterator inside a
    // shorter one.
    auto history_end = store.history.begin()
        + static_cast<std::ptrdiff_t>(std::min(store.history.size(), overview_history_limit));
    overview.history.assign(store.history.begin(), history_end);
    overview.favorites = store.favorites;
    overview.preferences = store.preferences;
    overview.state_dir = state_dir;
    overview.backups = count_entries(state_dir / "backups");
    return overview;
}

Result<util::json::Ordered> to_json(const Overview& overview)
{
    using util::json::to_json;
    util::json::Ordered json;
    json["total"] = overview.total;
    json["skills"] = overview.skills;
    json["mcp"] = overview.mcp;
    json["installable"] = overview.installable;
    json["generatedAt"] = overview.generated_at;
    json["source"] = overview.source;
    auto agents = util::json::Ordered::array();
    for (const auto& agent : overview.agents)
        agents.push_back(QUV_TRY(core::to_json(agent)));
    json["agents"] = std::move(agents);
    // The conversion of the installed list below has no way to report a failure, so each path is
    // tested here first and one that cannot be written as text fails the whole call.
    for (const auto& record : overview.installed)
        QUV_TRY(path_text(record.path));
    json["installed"] = to_json(overview.installed);
    json["history"] = to_json(overview.history);
    json["favorites"] = to_json(overview.favorites);
    json["preferences"] = to_json(overview.preferences);
    json["featured"] = to_json(overview.featured);
    json["authors"] = count_list(overview.authors);
    json["tags"] = count_list(overview.tags);
    json["categories"] = count_list(overview.categories);
    json["stateDir"] = QUV_TRY(path_text(overview.state_dir));
    json["backups"] = overview.backups;
    // The recovery fields are not set by build_overview. Their keys are left out when there is
    // nothing to tell, so a reader must treat them as optional.
    if (overview.recovery_warning)
        json["recoveryWarning"] = *overview.recovery_warning;
    if (overview.recovery_set_aside)
        json["recoverySetAside"] = true;
    if (overview.recovery_start_with)
        json["recoveryStartWith"] = *overview.recovery_start_with;
    if (!overview.recovery_notes.empty())
        json["recoveryNotes"] = to_json(overview.recovery_notes);
    return json;
}

} // namespace quv::core
