#pragma once

// Whether an agent's tool is present and can be driven: found by the
// command search, its help answering within 5 seconds with every flag a
// run needs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/agents/machine.h"
#include "find_skill/agents/table.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::find_skill::agents {

struct Check {
    std::filesystem::path tool;
    // The tool can continue the last conversation.
    bool resume { false };
    // The help offers "--sandbox".
    bool sandbox { false };
};

// The failure of a check: whether some command of the agent was found.
struct NotReady {
    bool found { false };
};

[[nodiscard]] Result<Check, NotReady> check_agent(const core::Machine& machine, const HandledAgent& agent);

// The permission and sandbox arguments a run of this agent passes.
[[nodiscard]] std::vector<std::string> access_arguments(const HandledAgent& agent, bool sandbox);

struct Availability {
    std::string id;
    std::string name;
    // The finder can drive this tool.
    bool ready { false };
    bool resume { false };
    // A command of this agent was found.
    bool installed { false };
    // What a run passes to keep the tool read-only: empty when it passes
    // nothing (droid); none for the agents the finder only lists, whose
    // tools it never runs.
    std::optional<std::vector<std::string>> access;

    friend bool operator==(const Availability&, const Availability&) = default;
};

void write_value(util::json::Ordered& out, const Availability& availability);

// The handled agents in table order, checked in parallel, then the listed
// ones. Throws when a thread cannot be started.
[[nodiscard]] std::vector<Availability> availability(const core::Machine& machine);

} // namespace quv::find_skill::agents
