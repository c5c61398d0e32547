#pragma once

// Digs the finder's answer object ({"quv_find": 1, "agent": …, "needs": […]})
// out of whatever a tool printed: the whole text, one of its lines, or a
// brace group in prose, also inside the JSON envelopes tools wrap around
// their reply (a "result" text, a stream of events, a fenced block). Output
// of any size or shape gives an answer or none, never a failure.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "find_skill/needs/need.h"

namespace quv::find_skill::agents::envelope {

// Nothing nested deeper than this is searched.
inline constexpr std::size_t max_depth = 8;

// The cleaned needs of the first answer object found (possibly none), or
// none when there is no answer object.
[[nodiscard]] std::optional<std::vector<Need>> from_text(std::string_view text, std::size_t depth);
[[nodiscard]] std::optional<std::vector<Need>> from_value(const nlohmann::json& value, std::size_t depth);

} // namespace quv::find_skill::agents::envelope
