#include "core/overview/overview.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/agents/agent_json.h"
#include "core/agents/agents.h"
#include "core/files/path_text.h"

namespace quv::core {

namespace {

// Keyed by views into the catalog's items, which outlive the counting: no
// text is copied but the few that the overview keeps. The items of one
// source mostly come one after another, so a text equal to the last one
// counted is counted without hashing it.
class Counts {
public:
    using Map = std::unordered_map<std::string_view, std::uint64_t>;

    explicit Counts(size_t expected_texts = 0) { m_counts.reserve(expected_texts); }

    void count(std::string_view text)
    {
        if (m_last == nullptr || m_last->first != text)
            m_last = &*m_counts.try_emplace(text, 0).first;
        ++m_last->second;
    }

    [[nodiscard]] const Map& map() const { return m_counts; }

private:
    Map m_counts;
    // The map's elements stay where they are when it grows.
    Map::value_type* m_last { nullptr };
};

// Most frequent first, equal counts by text in byte order, so the list is the
// same on every call. Only the texts kept are sorted and copied.
std::vector<Count> most_frequent(const Counts& counts, size_t limit)
{
    std::vector<std::pair<std::string_view, std::uint64_t>> pairs(counts.map().begin(), counts.map().end());
    auto kept = pairs.begin() + static_cast<std::ptrdiff_t>(std::min(limit, pairs.size()));
    std::ranges::partial_sort(pairs, kept, [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first < b.first;
    });
    std::vector<Count> most;
    most.reserve(static_cast<size_t>(kept - pairs.begin()));
    for (auto pair = pairs.begin(); pair != kept; ++pair)
        most.emplace_back(std::string(pair->first), pair->second);
    return most;
}

std::uint64_t count_entries(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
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
    for (const auto& [text, number] : counts)
        list.push_back(util::json::Ordered::array({ text, number }));
    return list;
}

} // namespace

Overview build_overview(const Catalog& catalog, const Store& store, const Machine& machine,
    const std::filesystem::path& state_dir)
{
    Overview overview;
    // Most authors have one or two items.
    Counts authors(catalog.items.size() / 2);
    Counts tags;
    Counts categories;
    for (const auto& item : catalog.items) {
        authors.count(item.author);
        for (const auto& tag : item.tags)
            tags.count(tag);
        if (!item.category.empty())
            categories.count(item.category);
        overview.skills += item.type == "skill";
        overview.mcp += item.type == "mcp";
        overview.installable += item.install.has_value() && !item.install.is_null();
        if (item.featured && overview.featured.size() < overview_featured_limit)
            overview.featured.push_back(item);
    }
    overview.total = catalog.items.size();
    overview.generated_at = catalog.generated_at;
    overview.source = catalog.source;
    overview.agents = detect_agents(machine);
    overview.installed = store.installed;
    auto history_end = store.history.begin()
        + static_cast<std::ptrdiff_t>(std::min(store.history.size(), overview_history_limit));
    overview.history.assign(store.history.begin(), history_end);
    overview.favorites = store.favorites;
    overview.preferences = store.preferences;
    overview.authors = most_frequent(authors, overview_author_limit);
    overview.tags = most_frequent(tags, overview_tag_limit);
    overview.categories = most_frequent(categories, categories.map().size());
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
    if (overview.recovery_warning)
        json["recoveryWarning"] = *overview.recovery_warning;
    return json;
}

} // namespace quv::core
