#pragma once

// Short Turkish summaries that the editors wrote for a few skills, compiled
// into the program. The search reads them beside an item's description.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quv::core {

// Repository ("owner/name") to skill name to summary.
using EditorialSummaries
    = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

// Parsed on first use, once per process; safe to call from several threads.
[[nodiscard]] const EditorialSummaries& editorial_summaries();

// The summary for the item's repository and name, if the editors wrote one.
[[nodiscard]] std::optional<std::string_view> editorial_summary(std::string_view repo, std::string_view name);

} // namespace quv::core
