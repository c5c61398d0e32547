#include "shell/app/background.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quv::shell {
namespace {

using namespace std::chrono_literals;

// A login shell that never answers: its probe only ends when stopped, as a
// hung shell's probe would at shutdown.
class HangingShell {
public:
    core::Machine machine(const std::filesystem::path& home)
    {
        auto login_path = std::make_shared<core::locate::LoginShellPath>([this](const std::stop_token& stop) {
            m_started.set_value();
            std::mutex mutex;
            std::condition_variable_any stopped;
            std::unique_lock lock(mutex);
            stopped.wait(lock, stop, [] { return false; });
            m_ended = true;
            return std::optional<std::string>();
        });
        return core::Machine(home, std::make_shared<core::FixedEnvironment>(), std::move(login_path));
    }

    bool started_within(std::chrono::seconds limit)
    {
        return m_started_future.wait_for(limit) == std::future_status::ready;
    }
    bool ended() const { return m_ended; }

private:
    std::promise<void> m_started;
    std::future<void> m_started_future { m_started.get_future() };
    std::atomic<bool> m_ended { false };
};

// Nobody asks for the list: the probe starts on its own, and shutting down
// ends it rather than waiting for the shell.
TEST(Background, BeginStartsTheProbeAndShutDownEndsIt)
{
    quv::testing::TempFolder home;
    HangingShell shell;
    auto machine = shell.machine(home.path());
    auto background = Background::begin(machine);
    ASSERT_TRUE(shell.started_within(10s));
    background->shut_down();
    EXPECT_TRUE(shell.ended());
}

// A start-up that fails after the probe began drops its background work;
// that ends the probe too, so no shell outlives the failed start.
TEST(Background, DroppingABegunBackgroundEndsTheProbe)
{
    quv::testing::TempFolder home;
    HangingShell shell;
    auto background = Background::begin(shell.machine(home.path()));
    ASSERT_TRUE(shell.started_within(10s));
    background.reset();
    EXPECT_TRUE(shell.ended());
}

} // namespace
} // namespace quv::shell
