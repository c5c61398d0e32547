#pragma once

// The JSON agents' files (Claude Code, Cursor, Gemini CLI, ...) as the agents
// read them: strict JSON, no comments, no trailing commas, no byte order
// mark, but lone surrogate halves in escapes taken (their value is U+FFFD).
// Outlined, so that a file of hundreds of megabytes is checked without being
// built in memory.

#include <string>
#include <string_view>
#include <vector>

#include "core/config_edit/json_document.h"
#include "util/result/result.h"

namespace quv::core::config_edit {

// Reads `text` as JsonDocument::outline does with the strict dialect and
// `path`. A text that cannot be read fails in the words of the program's
// JSON reader. The document refers to `text`.
[[nodiscard]] Result<JsonDocument> read_agent_json(
    std::string_view text, const std::vector<std::string>& path);

} // namespace quv::core::config_edit
