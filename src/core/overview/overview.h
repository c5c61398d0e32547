#pragma once

// The dashboard's one answer: the catalog's counts and most frequent authors,
// tags and categories, the machine's agents, and the user's installs,
// history, favourites and preferences.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/agents/agent.h"
#include "core/agents/machine.h"
#include "core/catalog/item.h"
#include "core/overview/catalog_counts.h"
#include "core/store/store.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

inline constexpr size_t overview_history_limit = 200;
inline constexpr size_t overview_featured_limit = 6;
inline constexpr size_t overview_author_limit = 100;
inline constexpr size_t overview_tag_limit = 40;

// A text and how often it occurs, written as a two-element array.
using Count = std::pair<std::string, std::uint64_t>;

struct Overview {
    std::uint64_t total { 0 };
    std::uint64_t skills { 0 };
    std::uint64_t mcp { 0 };
    std::uint64_t installable { 0 };
    std::string generated_at;
    std::string source;
    std::vector<Agent> agents;
    std::vector<Installed> installed;
    std::vector<Activity> history;
    std::vector<std::string> favorites;
    Preferences preferences;
    std::vector<Item> featured;
    std::vector<Count> authors;
    std::vector<Count> tags;
    std::vector<Count> categories;
    std::filesystem::path state_dir;
    std::uint64_t backups { 0 };
    // Filled in by the command layer after recovery; never by `build_overview`:
    // why every change waits, whether setting the interrupted change aside is
    // the way out, the variable setting to start with that settles a change
    // made while the agent's folder was elsewhere (`NAME=folder`), and what
    // the recoveries left that the person may remove.
    std::optional<std::string> recovery_warning;
    bool recovery_set_aside { false };
    std::optional<std::string> recovery_start_with;
    std::vector<std::string> recovery_notes;
};

// Counts made before of the catalog's items from `first` on (the build
// counts the compiled-in catalog, which lies behind the staff picks).
struct CountedRun {
    std::size_t first { 0 };
    const CatalogCounts* counts { nullptr };
};

// Reads the catalog, the store, the agents and the backups folder; changes
// nothing and cannot fail. With `counted`, only the items in front of that
// run are counted, unless the counts made before cannot tell the most
// frequent texts.
[[nodiscard]] Overview build_overview(const Catalog& catalog, const Store& store, const Machine& machine,
    const std::filesystem::path& state_dir, std::optional<CountedRun> counted = std::nullopt);

// Fails only when a path in it is not UTF-8.
[[nodiscard]] Result<util::json::Ordered> to_json(const Overview& overview);

} // namespace quv::core
