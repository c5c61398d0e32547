#pragma once

// An empty folder at a skill's name that no start can prove its own: the
// reservation of a move into place whose identity a kill kept out of the
// record, one that a record of an earlier version never noted, or one a
// file system numbered anew since (sshfs after a remount). It stays, as a
// folder the person made there would; but it holds nothing and keeps the
// name taken, so the person is told of it: by the start that left it, and
// by the refusal of a later install or switch-on under that name.

#include <filesystem>
#include <string>
#include <vector>

#include "core/manager/manager.h"
#include "core/transactions/pending_change.h"

namespace quv::core::transactions {

// Whether a folder itself (not a link) stands at the path with nothing in it.
[[nodiscard]] bool is_empty_folder(const std::filesystem::path& path);

// Why nothing can go to a skill's name where an empty folder stands: the
// folder, and what the person can do.
[[nodiscard]] std::string empty_folder_text(const std::filesystem::path& folder);

// Notes the empty folder at the record's path of a move into place that a
// recovery settled as never made.
void note_left_folder(Manager& manager, const PendingChange& pending);

// What the person is told of the noted folders that still stand empty; the
// others are forgotten.
[[nodiscard]] std::vector<std::string> left_folder_notes(Manager& manager);

} // namespace quv::core::transactions
