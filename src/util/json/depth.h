#pragma once

// The one nesting limit for JSON that comes from outside (agent files,
// command arguments, page messages, site answers). The readers recurse once
// per level, so a document is measured before anything reads it.

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::util::json {

// Arrays and objects nested deeper than this are refused.
inline constexpr std::size_t max_depth = 128;

// The text of every refusal: "recursion limit exceeded".
inline constexpr std::string_view too_deep_text = "recursion limit exceeded";

// Where the first array or object that opens beyond `max_depth` starts in
// the text, or none. A linear scan that skips strings; it does not check that
// the text is JSON.
[[nodiscard]] std::optional<std::size_t> too_deep_at(std::string_view text);

// Whether a value already decoded nests deeper than `max_depth`; walks the
// value without recursion.
[[nodiscard]] bool too_deep(const nlohmann::json& value);

} // namespace quv::util::json
