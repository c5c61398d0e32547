#pragma once

// The way out of an interrupted change that no removal reaches: a record
// that cannot be read or acted on, or a conflict over an install that is not
// listed. Its record goes, unchanged, into a folder of the state folder that
// nothing reads again; the agents' files stay as they are.

#include <filesystem>
#include <vector>

#include "core/manager/manager.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// The state folder's `set-aside`, where records set aside are kept.
[[nodiscard]] std::filesystem::path set_aside_folder(const Manager& manager);

// What setting the change aside did: where its record is kept now, whether
// the record could be read, and what of the agents' files and this
// program's working folders it names that is still there, left as it is.
struct SetAside {
    std::filesystem::path record;
    bool read { false };
    std::vector<std::filesystem::path> left;
};

// Sets the interrupted change aside while that is the way out the recovery
// gives (`recover`): this program's own new file of a change it can act on
// goes as at any settling (`remove_new_file`), and so does its own
// reservation at the skill's name; everything else stays as it is. Fails,
// changing nothing, while no change waits or its way out is another: "Kenara
// alınacak yarım kalmış bir değişiklik yok.", or the words of the recovery;
// and while something other than a folder stands at the set-aside folder's
// name, with words that name it and what to do. A record that is a symbolic
// link is moved as the link, never followed.
[[nodiscard]] Result<SetAside> set_aside_pending(Manager& manager);

} // namespace quv::core::transactions
