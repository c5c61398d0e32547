/*
 * Clears abandoned temporaries by visiting the folders `own_write_folders` lists, so a new folder
 * for atomic writes must join that list to be cleaned.
 */
#include "shell/app/write_leftovers.h"

#include "app_update/app_update.h"
#include "core/backups/backups_folder.h"
#include "core/files/write_atomic.h"
#include "live_catalog/live_catalog.h"
#include "reports/reports.h"
#include "source/cache/source.h"

namespace quv::shell {

std::vector<std::filesystem::path> own_write_folders(const std::filesystem::path& state)
{
    return { state, core::backups_folder(state), live_catalog::records_folder(state),
        reports::reports_folder(state), app_update::AppUpdate::updates_folder_in(state),
        source::cache_folder(state) };
}

void remove_write_leftovers(const std::filesystem::path& state)
{
    // No outcome is passed back, so `set_up` continues whatever this finds.
    for (const auto& folder : own_write_folders(state))
        core::remove_leftover_temporaries(folder);
}

} // namespace quv::shell
