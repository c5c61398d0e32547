#include "find_skill/inspection/inspection.h"

#include "find_skill/needs/query.h"
#include "find_skill/project/needs.h"

namespace quv::find_skill {

void write_value(util::json::Ordered& out, const Inspection& inspection)
{
    out = util::json::Ordered::object();
    util::json::write_value(out["needs"], inspection.needs);
    out["notice"] = inspection.notice;
}

Result<Inspection> inspect_project(const core::Machine&, const InspectRequest& request,
    const std::function<void(const std::filesystem::path&)>& observe)
{
    auto project = QUV_TRY(project_path(request.folder));
    if (observe)
        observe(project);
    if (!request.agent)
        return Inspection { project::needs(project), "scan" };
    // No agent's tool is driven yet: the scan stands in, as for a tool that
    // is missing.
    return Inspection { project::needs(project), "missing" };
}

} // namespace quv::find_skill
