#include "shell/app/background.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "core/support/catalog_items.h"
#include "core/support/files.h"
#include "fakes/site/memory_key_store.h"

namespace quv::shell {
namespace {

using namespace std::chrono_literals;

// A login shell that never answers and records its process id, on a machine
// whose environment names it.
class HangingShell : public ::testing::Test {
protected:
    core::Machine machine()
    {
        auto shell = folder.path() / "shell.sh";
        quv::testing::write_file(
            shell, "#!/bin/sh\necho $$ > '" + (folder.path() / "pid").string() + "'\nsleep 60\n");
        std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
        auto environment = std::make_shared<core::FixedEnvironment>(
            std::map<std::string, std::string, std::less<>> { { "SHELL", shell.string() } });
        return core::Machine(folder.path(), environment, core::locate::LoginShellPath::probing(environment));
    }

    // Starts the background work over a state with an empty catalog; the
    // measurement loop's site is a closed loopback port.
    std::shared_ptr<Background> start(core::Machine probed)
    {
        auto native = std::make_shared<const Native>(std::move(probed), folder.path() / "state",
            core::SharedCatalog::create(quv::testing::catalog_of({})), std::nullopt);
        return Background::start(native, std::make_shared<fakes::MemoryKeyStore>(),
            util::http::Endpoints { .site = "https://127.0.0.1:9" });
    }

    // The shell's process id once it has started, or 0 after ten seconds.
    pid_t started_shell()
    {
        for (int wait = 0; wait < 1000; ++wait) {
            auto pid = quv::testing::read_file(folder.path() / "pid");
            if (!pid.empty() && pid.back() == '\n')
                return std::stoi(pid);
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    }

    static bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

    quv::testing::TempFolder folder;
};

// Nobody asks for the list: the shell starts with the background work, and
// shutting down kills it rather than waiting for it.
TEST_F(HangingShell, StartStartsTheShellAndShutDownEndsIt)
{
    auto probed = machine();
    auto background = start(probed);
    auto pid = started_shell();
    ASSERT_NE(pid, 0);
    background->shut_down();
    EXPECT_TRUE(gone(pid));
    EXPECT_TRUE(probed.login_path().folders().empty());
}

// Dropping the background work without shutting it down ends the shell
// too, so none outlives its owner.
TEST_F(HangingShell, DroppingAStartedBackgroundEndsTheShell)
{
    auto background = start(machine());
    auto pid = started_shell();
    ASSERT_NE(pid, 0);
    background.reset();
    EXPECT_TRUE(gone(pid));
}

} // namespace
} // namespace quv::shell
