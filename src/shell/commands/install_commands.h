#pragma once

// The commands that change or inspect installs in the agents' folders:
// install_item, remove_item, set_install_enabled, repair_install,
// set_aside_interrupted_change and agent_health. Install and repair report
// their stages to the page as "install-progress" events.

#include <memory>

#include "dispatch/dispatcher.h"
#include "health/health.h"
#include "shell/native/native.h"
#include "util/http/endpoints.h"

namespace quv::shell {

// `endpoints`: where skills are downloaded from; `report_skill_state`: the
// report skill's state in an agent, for the health view.
Status bind_install_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<const Native> native,
    util::http::Endpoints endpoints, health::ReportSkillState report_skill_state);

} // namespace quv::shell
