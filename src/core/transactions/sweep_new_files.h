#pragma once

// What a change killed between making its new configuration file and writing
// the pending record that names it leaves: an empty file under a temporary
// name beside the agent's file, which nothing else would ever remove.

#include "core/manager/manager.h"

namespace quv::core::transactions {

// Beside each agent's configuration file, removes the empty regular files of
// the temporary naming: there only a change of this program's makes such
// names, and an empty one holds nothing of anyone's (a file that a swap left
// there holds the agent's old text and stays). Run only when no pending change
// is left to name one. Each folder is swept under the edit lock of the agent's
// file, so that a change under way in another process keeps its new file; a
// folder whose file is being edited is passed over, and so is one that does
// not exist. Best effort.
void sweep_new_files(const Manager& manager);

} // namespace quv::core::transactions
