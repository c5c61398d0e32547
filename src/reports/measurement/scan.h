#pragma once

// The inventory scan: which catalog items the agents hold, found in their
// skills folders and MCP configuration files at home and in the projects the
// finder inspected, and matched against the application's install records.
// It reads the agents' files without any lock and never fails: whatever
// cannot be read completely marks its agent incomplete, so that nothing is
// announced as removed only because a file was unreadable or half-written.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "core/agents/machine.h"
#include "core/store/store.h"
#include "reports/measurement/refs.h"
#include "reports/measurement/state.h"

namespace quv::reports::measurement::inventory {

// A configuration file longer than this is not read.
inline constexpr std::size_t config_size_limit = std::size_t(8) << 20;

struct Snapshot {
    PresenceMap found;
    // Agents whose folders or configuration could not be read completely.
    std::set<std::string> incomplete;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// The last component of a recorded path ("b" of "a/b/"), or none for a path
// that ends in ".." or has no name.
[[nodiscard]] std::optional<std::string> last_component(const std::filesystem::path& path);

// Scans the machine's home folder, then the projects in order.
[[nodiscard]] Snapshot scan(const core::Machine& machine, std::span<const std::filesystem::path> projects,
    std::span<const core::Installed> records, const CatalogRefs& refs, const live_catalog::LiveCatalog* live);

} // namespace quv::reports::measurement::inventory
