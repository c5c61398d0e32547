#pragma once

// The ingest's view of the application's own skill installs: which skill
// folders it installed for which agent, with the site slug of the item when
// it came from the live catalog.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/store/store.h"
#include "reports/measurement/refs.h"

namespace quv::live_catalog {
class LiveCatalog;
}

namespace quv::reports {

struct SkillIndex {
    // Keyed by the agent id, "/" and the folder name in ASCII lower case.
    std::unordered_map<std::string, std::optional<std::string>> by_agent;
    // Keyed by the folder name in ASCII lower case; the first install with a
    // slug gives it.
    std::unordered_map<std::string, std::optional<std::string>> by_folder;
    // The references task reports' skills are mapped through; none leaves
    // unknown names unmapped.
    std::shared_ptr<const measurement::inventory::CatalogRefs> refs;

    [[nodiscard]] const std::optional<std::string>* for_agent(std::string_view agent, std::string_view folder) const;
    [[nodiscard]] const std::optional<std::string>* for_folder(std::string_view folder) const;
};

// The maps of the skill installs among `records`; `refs` is left empty.
[[nodiscard]] SkillIndex build_skill_index(
    std::span<const core::Installed> records, const live_catalog::LiveCatalog* live);

} // namespace quv::reports
