#pragma once

// Names of the copies kept in the `backups` folder:
// "<UTC time %Y%m%d-%H%M%S>-<agent id>-<uuid v4>-<file name>". Names of the
// older form without the agent part are still recognised by the pruning.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result/result.h"
#include "util/time/time_point.h"

namespace quv::core {

// Fails only when the system has no randomness for the UUID.
[[nodiscard]] Result<std::string> backup_name(
    std::string_view agent_id, const std::filesystem::path& config, util::time::TimePoint now);

// What the pruning needs of a name: the copy's time (whole seconds since the
// epoch) and the group it is counted in ("agent:<id>" or "file:<name>").
struct BackupNameParts {
    std::int64_t seconds { 0 };
    std::string group;
};

// None for any name that is not a backup name.
[[nodiscard]] std::optional<BackupNameParts> parse_backup_name(std::string_view name);

} // namespace quv::core
