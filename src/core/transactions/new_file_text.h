#pragma once

// How a change's record tells the text of its new file without holding it:
// as the splices that make it from the file the change read. What a kill
// leaves of a new file that was being filled is then known to be this
// program's while it holds a beginning of that text, on any file system.

#include <optional>
#include <string_view>
#include <vector>

#include "core/config_edit/spliced_text.h"
#include "core/files/file_descriptor.h"
#include "core/files/pinned_file.h"
#include "core/transactions/found_agent_file.h"
#include "core/transactions/pending_change.h"

namespace quv::core::transactions {

// The splices that make `text` from the file the change read (`read`; none
// when there was no file), when their new bytes are few enough to be kept in
// the record and are UTF-8; none otherwise.
[[nodiscard]] std::optional<std::vector<config_edit::Splice>> splices_for_record(
    std::optional<std::string_view> read, const config_edit::SplicedText& text);

// Whether the open file, read from its start, holds the new text of the
// configuration change: the whole text (told by its digest), or with
// `Extent::beginning` a beginning of it. A beginning is told where the text
// is at hand: where the agent's file holds it, or where the record keeps its
// splices and the text the change read is at hand (there was none, the
// agent's file still holds it, or the change's copy of it does); otherwise
// only the whole text is known. `agents` is the agent's file and that copy,
// read only for a beginning.
[[nodiscard]] bool holds_new_text(
    const PendingChange& pending, const FileDescriptor& file, Extent extent, FoundAgentFile& agents);

} // namespace quv::core::transactions
