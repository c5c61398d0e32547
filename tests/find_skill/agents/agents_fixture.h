#pragma once

// The fake agent CLIs of tests/fakes/agents as the only commands a machine
// with a temporary home finds; the variables that steer them are set for
// the test and cleared after it.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/support/test_machine.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace quv::find_skill::agents::testing {

class FakeAgents : public ::testing::Test {
protected:
    ~FakeAgents() override
    {
        for (const auto& name : m_set)
            ::unsetenv(name.c_str());
    }

    void steer(const std::string& name, const std::string& value)
    {
        ::setenv(name.c_str(), value.c_str(), 1);
        m_set.push_back(name);
    }

    quv::testing::TempFolder temp;
    core::Machine machine = quv::testing::test_machine(temp.path(),
        core::FixedEnvironment({ { "PATH", quv::testing::source_path("tests/fakes/agents").string() } }));

private:
    std::vector<std::string> m_set;
};

} // namespace quv::find_skill::agents::testing
