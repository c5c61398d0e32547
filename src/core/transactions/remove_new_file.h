#pragma once

// What a change cut short leaves of its new file: the name its record gave
// before the file was made, which may hold the file this program made, cut
// short, or anything else that took the name since.

#include "core/manager/manager.h"
#include "core/transactions/found_agent_file.h"
#include "core/transactions/pending_change.h"

namespace quv::core::transactions {

// Removes the new file that the record of a settled change names while the
// name still holds this program's file, and nothing else: beside the
// record's path, under the temporary naming, reached through no link that
// the writes refuse, owned by this process or by whom what it makes there
// belongs to (`owner_for`), never another account's; the very file the
// record tells (device and inode, birth time, where recorded), unless the
// change landed and stands (the agent's file holds its whole new text, and
// a file there with that text is at most a second name or a copy of the
// agent's file), or the name is the aside one, which the record gave before
// anything went there; and holding nothing of anyone else's (`NewFile`): until the record marks it filled,
// nothing or a beginning of the new text, from then on that whole text
// (`holds_new_text`, with `agents` the agent's file and the change's copy of
// it). The file checked is the file removed: it is moved aside under a name
// of this program's, which the record gives first, checked there, and
// removed, or put back when it is not this program's after all (another
// program renamed a file of its own onto the name meanwhile). A file a
// recovery cut short left aside is removed there when it is this program's.
// Fails while this program's file stays (no room to move it aside, a folder
// or a file that refuses the move or the removal), told in the
// application's words, with what the person can do where only they can
// clear the way: the record must then stay, so that a later start removes
// the file, or settles once the person removed it.
[[nodiscard]] Status remove_new_file(
    const Manager& manager, const PendingChange& pending, FoundAgentFile& agents);

} // namespace quv::core::transactions
