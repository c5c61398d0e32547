#include <functional>
#include <sys/stat.h>

#include <fmt/format.h>

#include "core/agent_config/agent_config.h"
#include "core/install/install_fixture.h"
#include "core/transactions/pending_change.h"

namespace quv::core {
namespace {

struct HostileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    // Formatted with the file's path.
    const char* error;
};

class HostileAgentFileTest : public testing::InstallFixture,
                             public ::testing::WithParamInterface<HostileCase> { };

// An agent file that cannot be read safely refuses the install with a clear
// text, leaves the file and the state as they were and never hangs or
// crashes the process; the health view reads it the same way.
TEST_P(HostileAgentFileTest, RefusesTheInstallAndLeavesEverythingAsItWas)
{
    auto agent = m_workspace.agent("claude");
    GetParam().make(agent.config);
    auto manager = m_workspace.load();

    auto installed = install(manager, testing::mcp_item(), agent.id);
    ASSERT_FALSE(installed.has_value());
    auto expected = fmt::format(fmt::runtime(GetParam().error), agent.config.string());
    EXPECT_NE(installed.error().find(expected), std::string::npos) << installed.error();
    EXPECT_TRUE(manager.store().installed.empty());
    EXPECT_FALSE(std::filesystem::exists(m_workspace.state() / transactions::pending_file_name));
    EXPECT_EQ(read_config(agent).state, ConfigRead::State::invalid);
}

std::string nested_json(std::size_t levels)
{
    return "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileAgentFileTest,
    ::testing::Values(HostileCase { "nested_20000_levels",
                          [](const auto& path) { testing::write_file(path, nested_json(20000)); },
                          "recursion limit exceeded at line 1 column 133" },
        HostileCase { "fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            "\"{}\" is not a regular file" },
        HostileCase { "link_to_dev_zero",
            [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
            "\"{}\" is not a regular file" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quv::core
