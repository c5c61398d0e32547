#pragma once

// A machine rooted in a temporary home with a fixed environment and a login
// shell that is never started.

#include <memory>

#include "core/agents/machine.h"

namespace quv::testing {

inline core::Machine test_machine(
    const std::filesystem::path& home, core::FixedEnvironment environment = core::FixedEnvironment())
{
    return core::Machine(home, std::make_shared<core::FixedEnvironment>(std::move(environment)),
        core::locate::LoginShellPath::fixed({}));
}

} // namespace quv::testing
