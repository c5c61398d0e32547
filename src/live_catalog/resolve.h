#pragma once

// Turning a site item into an installable one from its page on the site:
// the recipe builders, each answering none when its source gives nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/catalog/item.h"
#include "pin_check/github.h"

namespace quv::live_catalog {

// The JSON of the page's "kur-veri" script element, when there is one that
// parses.
[[nodiscard]] std::optional<nlohmann::json> page_data(std::string_view html);
// A skill folder name made from the slug: lower case, "_" as "-"; none when
// that is no valid skill folder name.
[[nodiscard]] std::optional<std::string> folder_name(std::string_view slug);
[[nodiscard]] core::InstallRecipe with_folder(
    const std::optional<std::string>& folder, core::InstallRecipe recipe);
// From the page's one link to a SKILL.md at a 40-hex revision of the item's
// repository; the revision is lower-cased, as pins are compared byte for byte.
[[nodiscard]] std::optional<core::InstallRecipe> pinned_skill_recipe(
    std::string_view html, const core::Item& working);
// From the page data's "clawhub install @owner/slug"; sets the item's source
// to the registry page when it gives a recipe.
[[nodiscard]] std::optional<core::InstallRecipe> registry_skill_recipe(
    const std::optional<nlohmann::json>& data, core::Item& item);
// The folders of a recursive tree answer that hold a SKILL.md, in tree order.
[[nodiscard]] std::vector<std::string> skill_folders(const nlohmann::json& tree);
// The folder named like one of the wanted names (ASCII case ignored) with the
// fewest "/", then the shortest, then the first; else "." when present, else
// the only folder; none otherwise.
[[nodiscard]] std::optional<std::string> closest_skill_folder(
    const std::vector<std::string>& folders, const std::vector<std::string>& wanted, bool truncated = false);
// From GitHub: the page's one SKILL.md link of any ref, or the default
// branch, pinned to its commit.
[[nodiscard]] std::optional<core::InstallRecipe> github_skill_recipe(std::string_view html,
    const core::Item& working, std::string_view own_name, const std::optional<std::string>& folder,
    pin_check::Api& github);
// From the page data's Codex and Antigravity commands of a remote server.
[[nodiscard]] std::optional<core::InstallRecipe> remote_server_recipe(
    const nlohmann::json& data, std::string_view slug);
// From the page data's Claude command of a local server, when
// `core::stdio_command_allowed` lets an agent run it.
[[nodiscard]] std::optional<core::InstallRecipe> stdio_server_recipe(const nlohmann::json& data);

} // namespace quv::live_catalog
