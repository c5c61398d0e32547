// What the finder's first step reads: the fifteen agents, whether the
// finder can drive each one's tool here, and the arguments a run of each
// passes to keep it from changing anything. Every command of the fifteen is
// on PATH (the fake agent CLIs, and stand-ins for the tools the finder only
// lists), so the answer never depends on what the machine running the test
// has installed.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "shell/host_answers/answer_file.h"
#include "shell/host_answers/stand_in_application.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace quv::testing {
namespace {

namespace fs = std::filesystem;

class FinderAnswers : public StandInApplication {
protected:
    void SetUp() override
    {
        auto listed = m_tools.path();
        for (const char* command : { "opencode", "agy", "goose", "amp", "copilot", "kiro-cli", "auggie" }) {
            std::ofstream(listed / command) << "#!/bin/sh\nexit 0\n";
            fs::permissions(listed / command, fs::perms::owner_all);
        }
        // The fakes come first; the rest of PATH gives their scripts the
        // system's tools.
        auto path = source_path("tests/fakes/agents").string() + ":" + listed.string();
        if (const char* system = std::getenv("PATH")) {
            m_path = system;
            path += ":" + *m_path;
        }
        setenv("PATH", path.c_str(), 1);
        StandInApplication::SetUp();
    }

    void TearDown() override
    {
        StandInApplication::TearDown();
        if (m_path)
            setenv("PATH", m_path->c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    TempFolder m_tools;
    std::optional<std::string> m_path;
};

TEST_F(FinderAnswers, EveryAgentRow)
{
    auto answers = answer_file("finder");
    auto agents = value_of("find_agents");
    ASSERT_EQ(agents.size(), 15u) << agents.dump();
    answers.keep("agents", agents);
    EXPECT_TRUE(answers.settle());
}

} // namespace
} // namespace quv::testing
