#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace quv::core {

// Where a download reports its stages ("download", "extract"), a message for
// the user and the bytes so far against the announced total. The install's
// reporter adds the agent and item and emits "install-progress".
using ProgressSink = std::function<void(std::string_view stage, std::string_view message, std::uint64_t bytes,
    std::optional<std::uint64_t> total)>;

} // namespace quv::core
