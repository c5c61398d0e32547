#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/agents/agent.h"
#include "core/archive/extract.h"
#include "core/manager/manager.h"
#include "core/store/store.h"
#include "util/result/result.h"

namespace quv::core {

// Writes the extracted files into a fresh staging folder beside the target,
// fingerprints it, fills the record's `hash`, `revision` and `path` and
// commits it with the skill-install transaction. A staging folder is never
// left behind. `replaces` names a record the install takes the place of.
[[nodiscard]] Status stage_skill(Manager& manager, const Agent& agent, Installed& record,
    const std::filesystem::path& target, const std::vector<ExtractedFile>& files, const std::string& revision,
    const std::optional<std::string>& replaces = std::nullopt);

} // namespace quv::core
