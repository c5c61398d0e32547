#pragma once

// Staging folders left behind by a process that died while it filled one:
// they hold a whole skill beside the real ones, where an agent would load it.
// A process filling a staging folder holds a lock on it; recovery removes the
// staging folders nobody holds.

#include <filesystem>

#include "core/files/file_descriptor.h"
#include "core/manager/manager.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// Holds a staging folder for as long as the answer lives; the hold follows
// the folder through its rename into place.
[[nodiscard]] Result<FileDescriptor> hold_staging(const std::filesystem::path& folder);

// In each agent's skills folder (the folders installs write into), removes
// every real folder whose name is exactly a staging folder's and that no
// process holds. Run only when no pending change is left, so that none names
// them. Failures are printed on standard error and skipped.
void sweep_staging(const Manager& manager);

} // namespace quv::core::transactions
