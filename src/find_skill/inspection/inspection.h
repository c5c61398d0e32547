#pragma once

// Inspecting a project: the needs an agent's tool names for it, or those of
// the project scan, with a notice saying how they were found.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agents/machine.h"
#include "find_skill/needs/need.h"
#include "util/http/endpoints.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::find_skill {

struct Inspection {
    std::vector<Need> needs;
    // "agent", "scan", or the outcome word of the agent's run.
    std::string notice;

    friend bool operator==(const Inspection&, const Inspection&) = default;
};

void write_value(util::json::Ordered& out, const Inspection& inspection);

struct InspectRequest {
    // As the page sent it.
    std::string folder;
    std::optional<std::string> agent;
    bool resume { false };
    bool use_skill { false };
};

// Fails with "project" for anything but an existing absolute folder, before
// `observe` (which records the inspected project) runs.
// An agent's tool answers through the site's prompt at `endpoints`; a tool
// that is missing, unsupported or answers nothing readable leaves the needs
// to the project scan.
[[nodiscard]] Result<Inspection> inspect_project(const core::Machine& machine,
    const util::http::Endpoints& endpoints, const InspectRequest& request,
    const std::function<void(const std::filesystem::path&)>& observe);

} // namespace quv::find_skill
