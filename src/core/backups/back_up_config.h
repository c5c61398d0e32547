#pragma once

// The copy of an agent's configuration file kept before each change.

#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "core/agents/agent.h"
#include "core/files/write_atomic.h"
#include "util/result/result.h"
#include "util/time/time_point.h"

namespace quv::core {

// Writes `bytes` (the file as it was read) unchanged into the `backups`
// folder of the state folder, readable by the owner alone, then prunes the
// folder. Answers the copy's path, or the writer's error (nothing is pruned
// then).
[[nodiscard]] Result<std::filesystem::path> back_up_config(const std::filesystem::path& state_dir,
    const Agent& agent, std::string_view bytes, util::time::TimePoint now);

// The same copy written while the caller prepares its change (a large file's
// copy costs as much as its edit): the bytes go to a temporary file of the
// state folder on a thread of their own at once, and the copy takes its
// backup name in the `backups` folder only when it is kept. A copy never
// kept is removed.
class BackupInProgress {
public:
    // `bytes` must stay unchanged until the copy is kept or dropped.
    BackupInProgress(const std::filesystem::path& state_dir, const Agent& agent, std::string_view bytes);
    BackupInProgress(const BackupInProgress&) = delete;
    BackupInProgress& operator=(const BackupInProgress&) = delete;
    // Waits for the copy, then removes it unless it was kept.
    ~BackupInProgress() = default;

    // Waits for the copy, names it with the time `now` and prunes the folder,
    // as `back_up_config` does.
    [[nodiscard]] Result<std::filesystem::path> keep(util::time::TimePoint now);

private:
    void write_copy(std::string_view bytes);

    std::filesystem::path m_state_dir;
    Agent m_agent;
    std::optional<Result<StagedWrite>> m_copy;
    // Last, so that it is joined before the rest goes.
    std::jthread m_work;
};

} // namespace quv::core
