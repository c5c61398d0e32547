// The session while the keyring has not answered yet: the status never waits
// for it, a saved session waits until the keyring decides, and whatever the
// user did meanwhile wins over it.

#include "client_fixture.h"

#include "fakes/site/held_key_store.h"
#include "site/vault/keyed/keyring_gate.h"

#include <fstream>
#include <future>

namespace quv::site::client {
namespace {

using namespace std::chrono_literals;

class KeyringWait : public ClientTest {
protected:
    void TearDown() override { m_keyring->release_and_wait(); }

    // A session saved in an earlier run, whose keyring answered.
    void save_session(const std::string& token)
    {
        auto earlier = make_client();
        earlier->store_token(token, 3600);
        ASSERT_TRUE(std::filesystem::exists(earlier->session_file()));
    }

    // The bytes of the saved session file.
    std::string saved_bytes() const
    {
        std::ifstream in(m_folder.path() / "site" / "session.bin", std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    // A client of this run, whose keyring does not answer until released
    // and is given up after `limit`.
    SiteClient& start(std::chrono::milliseconds limit = 1h)
    {
        m_gate = std::make_shared<vault::keyed::KeyringGate>(m_keyring, limit, m_quit.get_token());
        m_gate->ask_ahead();
        // Built on a thread of its own: a client that waited for the keyring
        // would hold the test until its limit.
        m_started = within_bound([this] {
            return std::make_unique<SiteClient>(std::make_unique<fakes::FakeTransport>(m_transport), base,
                m_folder.path(), m_gate, [this] { return m_now; });
        });
        return *m_started;
    }

    // `work`'s result, or a failure when it did not come back on its own
    // while the keyring stayed silent (the bound is generous).
    template<typename Work> auto within_bound(Work work) -> decltype(work())
    {
        auto result = std::async(std::launch::async, work);
        if (result.wait_for(60s) != std::future_status::ready) {
            ADD_FAILURE() << "waited for the keyring";
            m_keyring->release_and_wait();
        }
        return result.get();
    }

    // The process's quit, which the keyring's calls end on too.
    std::stop_source m_quit;
    std::shared_ptr<fakes::HeldKeyStore> m_keyring
        = std::make_shared<fakes::HeldKeyStore>(m_keys, m_quit.get_token());
    std::shared_ptr<vault::keyed::KeyringGate> m_gate;
    std::unique_ptr<SiteClient> m_started;
};

TEST_F(KeyringWait, a_saved_session_is_pending_at_once_and_opens_when_the_keyring_answers)
{
    save_session(m_token);
    auto& client = start();
    EXPECT_EQ(within_bound([&] { return client.status(); }),
        (models::SessionStatus { .signed_in = false, .keyring = true, .pending = true }));

    // A request needs the session: it waits for the keyring, and then has it.
    auto token = std::async(std::launch::async, [&] { return client.token(); });
    m_keyring->release_and_wait();
    EXPECT_EQ(token.get(), m_token);
    EXPECT_EQ(client.status(), (models::SessionStatus { .signed_in = true }));
    EXPECT_EQ(client.change_count(), 0u);
    EXPECT_TRUE(client.settle_keyring());
}

TEST_F(KeyringWait, a_keyring_given_up_leaves_the_saved_session_closed_and_on_disk)
{
    save_session(m_token);
    auto& client = start(100ms);
    EXPECT_TRUE(within_bound([&] { return client.status().pending; }));
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(client.settle_keyring());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(client.status(), (models::SessionStatus { .keyring = false }));
    EXPECT_EQ(client.token(), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(client.session_file()));
}

TEST_F(KeyringWait, without_a_saved_session_the_status_is_final_at_once_but_for_the_keyring)
{
    struct Row {
        const char* name;
        std::chrono::milliseconds limit;
        bool answers;
        bool keyring;
    };
    for (const auto& row : { Row { "answers", 1h, true, true }, Row { "given up", 100ms, false, false } }) {
        m_keyring = std::make_shared<fakes::HeldKeyStore>(m_keys);
        auto& client = start(row.limit);
        EXPECT_EQ(within_bound([&] { return client.status(); }), models::SessionStatus {}) << row.name;
        if (row.answers)
            m_keyring->release_and_wait();
        ::testing::internal::CaptureStderr();
        // Only a keyring that is missing changes what the page was told.
        EXPECT_EQ(client.settle_keyring(), !row.keyring) << row.name;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(client.status(), (models::SessionStatus { .keyring = row.keyring })) << row.name;
        m_keyring->release_and_wait();
    }
}

TEST_F(KeyringWait, a_quit_before_the_keyring_answered_leaves_the_saved_session_pending_and_untouched)
{
    save_session(m_token);
    auto before = saved_bytes();
    auto& client = start();
    ASSERT_TRUE(m_keyring->wait_until_asked());
    ::testing::internal::CaptureStderr();
    auto settled = std::async(std::launch::async, [&] { return client.settle_keyring(); });
    m_quit.request_stop();

    // Nothing new to tell the page, and nothing is taken for signed out.
    EXPECT_FALSE(within_bound([&] { return settled.get(); }));
    EXPECT_EQ(client.status(), (models::SessionStatus { .keyring = true, .pending = true }));
    EXPECT_EQ(client.token(), std::nullopt);
    EXPECT_TRUE(client.status().pending);
    // A cookie on the way out lives in memory only, quietly; the saved
    // session stays as it was for the next start.
    client.store_token(m_other, 3600);
    EXPECT_EQ(client.token(), m_other);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(saved_bytes(), before);
}

TEST_F(KeyringWait, a_sign_in_while_the_saved_session_waits_outlives_a_keyring_given_up)
{
    save_session(m_token);
    auto& client = start(100ms);
    ::testing::internal::CaptureStderr();
    // Sealing the new session waits for the keyring, which is given up: the
    // new session lives in memory and the file still holds the old one.
    client.store_token(m_other, 3600);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(client.settle_keyring());
    EXPECT_EQ(client.token(), m_other);
    EXPECT_EQ(client.status(), (models::SessionStatus { .signed_in = true, .keyring = false }));
}

TEST_F(KeyringWait, a_sign_out_while_the_saved_session_waits_stays_signed_out)
{
    save_session(m_token);
    auto& client = start();
    client.clear_session();
    EXPECT_EQ(client.status(), models::SessionStatus {});
    m_keyring->release_and_wait();
    EXPECT_EQ(client.token(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(client.session_file()));
}

} // namespace
} // namespace quv::site::client
