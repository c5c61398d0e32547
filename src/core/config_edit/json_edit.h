#pragma once

// Text edits of one object member in a JSON or JSON-with-comments document.
// Each returns the new text as the document's text with a few splices (it
// refers to that text); bytes outside the member (and the comma or line that
// separates it) are not touched.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config_edit/json_document.h"
#include "core/config_edit/spliced_text.h"
#include "util/result/result.h"

namespace quv::core::config_edit {

// Appends `key` with `value` as the last member of the object found by
// `path` (see JsonDocument::object_at). Objects inside `value` are written
// with their members in the order they hold, indented like the document.
[[nodiscard]] Result<SplicedText> append_json_member(const JsonDocument& document,
    const std::vector<std::string>& path, std::string_view key, const nlohmann::ordered_json& value);

// Removes the last member named `key` from the object found by `path`.
[[nodiscard]] Result<SplicedText> remove_json_member(
    const JsonDocument& document, const std::vector<std::string>& path, std::string_view key);

} // namespace quv::core::config_edit
