// The login keyring behind a Secret Service that owns its bus name and never
// answers: on a private session bus started here, so that no test reaches
// the user's keyring.

#include "desktop/linux/login_keychain.h"
#include "fakes/secret_service/silent_keyring_bus.h"
#include "fakes/site/fake_transport.h"
#include "site/client/site_client.h"
#include "site/vault/keyed/keyring_gate.h"
#include "site/vault/keyed/seal.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <stop_token>
#include <string>

#include <fmt/format.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

using namespace std::chrono_literals;
using site::vault::keyed::Create;

// The bus lives as long as the suite: the process has one session bus
// connection, and a bus ended at a test's end would answer the next test's
// keyring at once.
class SilentKeyring : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_bus = new fakes::SilentKeyringBus;
        ASSERT_TRUE(s_bus->ready()) << "the private bus or its silent Secret Service did not start";
        // The process's one session bus connection, which the keyring uses
        // too, would end the process when its bus ends at tear-down. It is
        // shared only while someone holds it, so the suite does.
        s_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(s_connection, nullptr);
        g_dbus_connection_set_exit_on_close(s_connection, FALSE);
    }

    // The service ends before its bus.
    static void TearDownTestSuite()
    {
        delete s_bus;
        s_bus = nullptr;
        if (s_connection)
            g_object_unref(s_connection);
        s_connection = nullptr;
    }

    // A lookup the silent service holds: the keyring's call is under way.
    static void expect_a_held_call()
    {
        auto dropped = s_bus->next_dropped_call();
        ASSERT_TRUE(dropped.has_value()) << "the keyring was never asked";
    }

    static fakes::SilentKeyringBus* s_bus;
    static GDBusConnection* s_connection;

    // The process's quit as this test's keyring sees it.
    std::stop_source m_quit;
    testing::TempFolder m_folder;
};

fakes::SilentKeyringBus* SilentKeyring::s_bus = nullptr;
GDBusConnection* SilentKeyring::s_connection = nullptr;

TEST_F(SilentKeyring, the_gate_gives_up_within_its_limit_and_the_run_goes_on_without_a_keyring)
{
    constexpr std::string_view too_late = "the keyring did not answer within 2 seconds";
    // A session file of an earlier run; what it seals does not matter, as
    // no key will open it.
    auto saved = m_folder.path() / "site" / "session.bin";
    std::filesystem::create_directories(saved.parent_path());
    std::ofstream(saved, std::ios::binary) << "K1" << std::string(60, '\x5a');
    auto gate = std::make_shared<site::vault::keyed::KeyringGate>(
        std::make_shared<site::vault::keychain::LoginKeychain>(m_quit.get_token()), 2s, m_quit.get_token());
    gate->ask_ahead();
    site::client::SiteClient client(
        std::make_unique<fakes::FakeTransport>(), "https://quvskills.example", m_folder.path(), gate);
    // The status is answered while the keyring is silent: the saved session
    // is pending.
    EXPECT_EQ(client.status(), (site::models::SessionStatus { .pending = true }));
    expect_a_held_call();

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
    // The quit lets the probe go, which the gate joins.
    m_quit.request_stop();
}

TEST_F(SilentKeyring, the_quit_ends_a_lookup_under_way_and_every_later_one_at_once)
{
    site::vault::keychain::LoginKeychain keyring(m_quit.get_token());
    auto lookup = std::async(std::launch::async, [&] { return keyring.key("quvskills.site.session.v1", Create::No); });
    expect_a_held_call();

    m_quit.request_stop();

    // Well before a D-Bus time-out (25 seconds) could end it.
    ASSERT_EQ(lookup.wait_for(20s), std::future_status::ready);
    constexpr std::string_view cut = "Secret Service: Operation was cancelled";
    QUV_ASSERT_ERROR(lookup.get(), cut);
    auto later = std::async(std::launch::async, [&] { return keyring.key("quvskills.site.session.v1", Create::Yes); });
    ASSERT_EQ(later.wait_for(20s), std::future_status::ready);
    QUV_ASSERT_ERROR(later.get(), cut);
}

} // namespace
} // namespace quv::desktop::linux_host
