#pragma once

// The application's own record of what it installed, `state.json`: install
// records, the history of changes, favourites, interface preferences and the
// pinned digests of skills-registry packages.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/store/action.h"
#include "util/json/cursor.h"
#include "util/json/record.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

// One install of one item into one agent.
struct Installed {
    // A version 4 UUID, new for every install.
    std::string id;
    std::string item_id;
    std::string agent_id;
    std::string name;
    // "skill" or "mcp", as the item was at install time.
    std::string type;
    // RFC 3339 in UTC.
    std::string at;
    // The installed skill folder, or the agent's configuration file for an
    // MCP entry. Saving fails when it is not UTF-8.
    std::string path;
    // The tree hash of an installed skill folder.
    std::optional<std::string> hash;
    // The pinned commit, or "clawhub:<version>" for a registry skill.
    std::optional<std::string> revision;
    // The MCP entry's name in the agent's configuration ("quv-" + 16 hex).
    std::optional<std::string> key;
    // The MCP entry as written into the agent's configuration.
    std::optional<nlohmann::json> config;
    // The install created the configuration's map of MCP servers.
    bool created_map { false };
    std::optional<std::string> archive_sha256;
    // The commit-pin verdict of a pinned GitHub install.
    std::optional<bool> verified;
    bool disabled { false };

    friend bool operator==(const Installed&, const Installed&) = default;

    static const util::json::Table<Installed> json_table;
};

// One completed change, in the history kept newest first.
struct Activity {
    std::string id;
    std::string name;
    std::string agent_id;
    Action action { Action::install };
    std::string at;

    friend bool operator==(const Activity&, const Activity&) = default;

    static const util::json::Table<Activity> json_table;
};

struct Preferences {
    // "dark", "light" or "system".
    std::string theme { "system" };
    // "grid" or "list".
    std::string layout { "grid" };
    // An install-target agent id, or empty for none.
    std::string target;

    friend bool operator==(const Preferences&, const Preferences&) = default;

    static const util::json::Table<Preferences> json_table;
};

struct Store {
    // Oldest first.
    std::vector<Installed> installed;
    // Newest first, never shortened.
    std::vector<Activity> history;
    // In the order marked, while no site account was signed in.
    std::vector<std::string> favorites;
    // The favourites of each site account signed in on this computer, by the
    // account's user id, each in the order marked: one account's never show
    // under another.
    std::map<std::string, std::vector<std::string>> account_favorites;
    Preferences preferences;
    // "clawhub:<owner>/<slug>@<version>" to the archive's SHA-256; never
    // removed.
    std::map<std::string, std::string> pins;

    friend bool operator==(const Store&, const Store&) = default;

    static const util::json::Table<Store> json_table;
};

// The favourites of a site account (its user id), or those marked while no
// one was signed in (the empty text).
[[nodiscard]] const std::vector<std::string>& favorites_of(const Store& store, std::string_view account);

// The store from the bytes of `state.json`, or the reader's description.
[[nodiscard]] Result<Store> read_store(std::string_view text);
// The store as `state.json` holds it: two-space indentation, no final newline.
// Fails when a record's path is not UTF-8.
[[nodiscard]] Result<std::string> write_store(const Store& store);

[[nodiscard]] Status read_value(util::json::Value& value, Store& out, util::json::Cursor& cursor);

} // namespace quv::core
