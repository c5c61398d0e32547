// `site_session` and the keyring that has not answered yet: the answer never
// waits for it, and "site-session" follows once the keyring has decided when
// that changes what the page was told.

#include "fakes/site/fake_transport.h"
#include "fakes/site/held_key_store.h"
#include "site/commands/bind.h"
#include "site/commands/keyring_follow_up.h"
#include "site/vault/keyed/keyring_gate.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

#include <future>

#include <gtest/gtest.h>

namespace quv::site::commands {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

const json signed_out = { { "signedIn", false }, { "user", nullptr }, { "protected", true } };
const json without_keyring
    = { { "signedIn", false }, { "user", nullptr }, { "protected", true }, { "keyring", false } };

class KeyringFollowUp : public ::testing::Test, protected testing::CommandHarness {
protected:
    void TearDown() override { m_keyring->release_and_wait(); }

    // A session saved in an earlier run, whose keyring answered.
    void save_session()
    {
        client::SiteClient earlier(
            std::make_unique<fakes::FakeTransport>(), "https://quvskills.example", m_folder.path(), m_keys);
        earlier.store_token(std::string(64, 'a'), 3600);
    }

    // This run's commands, over a keyring that does not answer until
    // released and is given up after `limit`.
    void start(std::chrono::milliseconds limit = 1h)
    {
        auto gate = std::make_shared<vault::keyed::KeyringGate>(m_keyring, limit);
        gate->ask_ahead();
        m_state = std::make_shared<SiteState>(SiteState { std::make_shared<client::SiteClient>(
            std::make_unique<fakes::FakeTransport>(), "https://quvskills.example", m_folder.path(), gate) });
        ASSERT_TRUE(bind_site_commands(dispatcher, m_state));
    }

    // The answer of `site_session`, or a failure when it waited for the
    // keyring (the bound is generous).
    json session_answer()
    {
        auto answer = std::async(std::launch::async, [this] { return call("site_session"); });
        if (answer.wait_for(60s) != std::future_status::ready) {
            ADD_FAILURE() << "site_session waited for the keyring";
            m_keyring->release_and_wait();
        }
        auto got = answer.get();
        EXPECT_TRUE(got.ok);
        return got.value;
    }

    // Runs the follow-up on a thread of its own, as the blocking pool would.
    std::future<void> follow_up()
    {
        return std::async(std::launch::async, [this] { follow_keyring_decision(executor, outbox, m_state); });
    }

    // What the page is told once the keyring is given up.
    std::vector<dispatch::AnswerValue> told_when_given_up()
    {
        ::testing::internal::CaptureStderr();
        follow_up().get();
        ::testing::internal::GetCapturedStderr();
        return events_named("site-session");
    }

    testing::TempFolder m_folder;
    std::shared_ptr<fakes::MemoryKeyStore> m_keys = std::make_shared<fakes::MemoryKeyStore>();
    std::shared_ptr<fakes::HeldKeyStore> m_keyring = std::make_shared<fakes::HeldKeyStore>(m_keys);
    std::shared_ptr<SiteState> m_state;
};

TEST_F(KeyringFollowUp,
    without_a_saved_session_the_page_is_answered_at_once_and_told_when_the_keyring_is_given_up)
{
    start(100ms);
    EXPECT_EQ(session_answer(), signed_out);
    EXPECT_EQ(told_when_given_up(), std::vector<dispatch::AnswerValue> { without_keyring });
    EXPECT_EQ(session_answer(), without_keyring);
}

TEST_F(KeyringFollowUp, a_saved_session_is_pending_at_once_and_arrives_when_the_keyring_answers)
{
    save_session();
    start();
    auto pending = signed_out;
    pending["pending"] = true;
    EXPECT_EQ(session_answer(), pending);
    auto told = follow_up();
    m_keyring->release_and_wait();
    told.get();
    const json signed_in = { { "signedIn", true }, { "user", nullptr }, { "protected", true } };
    EXPECT_EQ(events_named("site-session"), std::vector<dispatch::AnswerValue> { signed_in });
    EXPECT_EQ(session_answer(), signed_in);
}

TEST_F(KeyringFollowUp, a_saved_session_that_the_keyring_cannot_open_ends_signed_out_without_a_keyring)
{
    save_session();
    start(100ms);
    EXPECT_EQ(session_answer()["pending"], true);
    EXPECT_EQ(told_when_given_up(), std::vector<dispatch::AnswerValue> { without_keyring });
}

TEST_F(KeyringFollowUp, a_keyring_that_answers_with_nothing_to_open_tells_nothing)
{
    start();
    EXPECT_EQ(session_answer(), signed_out);
    auto told = follow_up();
    m_keyring->release_and_wait();
    told.get();
    EXPECT_TRUE(events_named("site-session").empty());
}

} // namespace
} // namespace quv::site::commands
