/*
 * Resolves the requested folder first, so a bad one fails before any scan or agent run. Without an
 * agent the needs come from the project scan; otherwise the agent's answer is either a list of
 * needs or an outcome word, and that word decides between the scan and an empty list.
 */
#include "find_skill/inspection/inspection.h"

#include "find_skill/agents/inspect.h"
#include "find_skill/needs/query.h"
#include "find_skill/project/needs.h"

namespace quv::find_skill {

void write_value(util::json::Ordered& out, const Inspection& inspection)
{
    out = util::json::Ordered::object();
    util::json::write_value(out["needs"], inspection.needs);
    out["notice"] = inspection.notice;
}

Result<Inspection> inspect_project(const core::Machine& machine, const util::http::Endpoints& endpoints,
    const InspectRequest& request, const std::function<void(const std::filesystem::path&)>& observe)
{
    auto project = QUV_TRY(project_path(request.folder));
    if (observe)
        observe(project);
    if (!request.agent)
        return Inspection { project::needs(project), "scan" };
    // The agent is given the folder text as it was sent; the canonical path serves the observer
    // and the scan.
    auto answer = agents::inspect(machine, endpoints,
        { .folder = request.folder,
            .agent = *request.agent,
            .resume = request.resume,
            .use_skill = request.use_skill });
    if (auto* needs = std::get_if<std::vector<Need>>(&answer))
        return Inspection { std::move(*needs), "agent" };
    auto outcome = std::get<std::string>(std::move(answer));
    // The notice keeps the outcome word even though the needs are scanned.
    if (outcome == "invalid" || outcome == "missing" || outcome == "unsupported")
        return Inspection { project::needs(project), std::move(outcome) };
    return Inspection { {}, std::move(outcome) };
}

} // namespace quv::find_skill
