/*
 * Visits each agent's configuration folder and clears empty leftovers while holding that agent's
 * edit lock.
 */
#include "core/transactions/sweep_new_files.h"

#include "core/agents/agents.h"
#include "core/files/write_atomic.h"
#include "core/transactions/edit_lock.h"

namespace quv::core::transactions {

void sweep_new_files(const Manager& manager)
{
    for (const auto& agent : agents(manager.machine())) {
        auto folder = agent.config.parent_path();
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error))
            continue;
        // The lock lives until the end of this pass of the loop, so it covers the removal.
        auto lock = try_lock_for_edit(manager.machine(), agent.config);
        if (lock && *lock)
            remove_leftover_temporaries(folder, Leftovers::empty);
    }
}

} // namespace quv::core::transactions
