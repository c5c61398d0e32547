#pragma once

// Asks one agent's command-line tool, run read-only in the project folder,
// what the project needs: the prompt from the site (or the built-in one, or
// the finder skill placed for the run), at most 90 seconds, and the answer
// dug out of whatever the tool printed.

#include <chrono>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/agents/machine.h"
#include "find_skill/needs/need.h"
#include "util/http/endpoints.h"

namespace quv::find_skill::agents {

inline constexpr std::chrono::seconds inspect_limit { 90 };

struct InspectInput {
    // The project folder exactly as the page sent it.
    std::string folder;
    std::string agent;
    bool resume { false };
    bool use_skill { false };
    std::chrono::seconds limit { inspect_limit };
};

// The cleaned needs, or an outcome word: "missing", "unsupported",
// "resume", "project", "timeout", "failed", "auth", "invalid" or "empty".
using InspectResult = std::variant<std::vector<Need>, std::string>;

[[nodiscard]] InspectResult inspect(
    const core::Machine& machine, const util::http::Endpoints& endpoints, const InspectInput& input);

} // namespace quv::find_skill::agents
