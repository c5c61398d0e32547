// The login keyring behind a Secret Service that owns its bus name and never
// answers: on a private session bus started here, so that no test reaches
// the user's keyring.

#include "desktop/linux/login_keychain.h"
#include "fakes/site/fake_transport.h"
#include "site/client/site_client.h"
#include "site/vault/keyed/keyring_gate.h"
#include "site/vault/keyed/seal.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <fmt/format.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

using namespace std::chrono_literals;

// A child process whose first line of output says it is ready.
class Child {
public:
    Child(std::vector<std::string> arguments, char** environment)
    {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out = -1;
        GError* error = nullptr;
        if (!g_spawn_async_with_pipes(nullptr, argv.data(), environment,
                GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &m_pid,
                nullptr, &out, nullptr, &error)) {
            ADD_FAILURE() << arguments.front() << ": " << error->message;
            g_error_free(error);
            return;
        }
        m_out = ::fdopen(out, "r");
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The first line, without its end; empty when the child ended first.
    std::string first_line()
    {
        char line[1024] = {};
        if (!m_out || !std::fgets(line, sizeof line, m_out))
            return {};
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

private:
    GPid m_pid = 0;
    FILE* m_out = nullptr;
};

class SilentKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bus.emplace(
            std::vector<std::string> { "dbus-daemon", "--session", "--nofork", "--print-address" }, nullptr);
        auto address = m_bus->first_line();
        ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
        // Before anything in this process opens the session bus.
        ASSERT_EQ(::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1), 0);
        // The process's one session bus connection, which the keyring uses
        // too, would end the process when its bus ends at tear-down. It is
        // shared only while someone holds it, so the test does.
        m_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(m_connection, nullptr);
        g_dbus_connection_set_exit_on_close(m_connection, FALSE);
        char** environment = g_get_environ();
        m_service.emplace(std::vector<std::string> { QUV_SILENT_SECRET_SERVICE }, environment);
        g_strfreev(environment);
        ASSERT_EQ(m_service->first_line(), "ready");
    }

    // The service ends before its bus.
    void TearDown() override
    {
        m_service.reset();
        m_bus.reset();
        if (m_connection)
            g_object_unref(m_connection);
    }

    GDBusConnection* m_connection = nullptr;
    std::optional<Child> m_bus;
    std::optional<Child> m_service;
    testing::TempFolder m_folder;
};

// One test: the process has one session bus connection, and a bus ended at
// a test's end would answer the next test's keyring at once.
TEST_F(SilentKeyring, the_gate_gives_up_within_its_limit_and_the_run_goes_on_without_a_keyring)
{
    constexpr std::string_view too_late = "the keyring did not answer within 2 seconds";
    // A session file of an earlier run; what it seals does not matter, as
    // no key will open it.
    auto saved = m_folder.path() / "site" / "session.bin";
    std::filesystem::create_directories(saved.parent_path());
    std::ofstream(saved, std::ios::binary) << "K1" << std::string(60, '\x5a');
    auto gate = std::make_shared<site::vault::keyed::KeyringGate>(
        std::make_shared<site::vault::keychain::LoginKeychain>(), 2s);
    gate->ask_ahead();
    site::client::SiteClient client(
        std::make_unique<fakes::FakeTransport>(), "https://quvskills.example", m_folder.path(), gate);
    // The status is answered while the keyring is silent: the saved session
    // is pending.
    EXPECT_EQ(client.status(), (site::models::SessionStatus { .pending = true }));

    ::testing::internal::CaptureStderr();
    // Two D-Bus time-outs would be 50 seconds; the bound is generous.
    auto first = std::async(std::launch::async, [&] { return gate->unavailable(); });
    ASSERT_EQ(first.wait_for(40s), std::future_status::ready);
    EXPECT_EQ(first.get(), too_late);
    // The saved session cannot be opened: signed out, and the page is told.
    EXPECT_TRUE(client.settle_keyring());
    EXPECT_EQ(client.status(), (site::models::SessionStatus { .keyring = false }));
    EXPECT_TRUE(std::filesystem::exists(saved));

    // A new session works in memory, and the page learns that it is not kept.
    client.store_token(std::string(64, 'a'), 3600);
    EXPECT_EQ(client.token(), std::string(64, 'a'));
    EXPECT_FALSE(client.status().keyring);
    EXPECT_TRUE(client.status().signed_in);
    QUV_ASSERT_ERROR(site::vault::keyed::seal(*gate, "quvskills.reports.install.v1", "record"), too_late);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        fmt::format("QUV skills found no keyring, so sign-in lasts until it quits: {}\n", too_late));
}

} // namespace
} // namespace quv::desktop::linux_host
