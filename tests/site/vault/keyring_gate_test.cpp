/*
 * Drives a KeyringGate over fake key stores and checks how the first answer from the store behind
 * it becomes one decision for the whole run. The gate stands where seal() and open() expect a key
 * store, so the tests reach it both through them and directly through key() and unavailable().
 * Gate uses a store that answers at once. The later fakes hold their answer until
 * release_and_wait(), which lets a test look at the gate while it waits, after its limit and
 * around a quit. Stderr is captured before the first call that waits for the decision, because the
 * notice comes out with it.
 */
#include "fakes/site/held_key_store.h"
#include "fakes/site/memory_key_store.h"
#include "site/vault/keyed/keyring_gate.h"
#include "site/vault/keyed/seal.h"
#include "support/result_assertions.h"

#include <future>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace quv::site::vault::keyed::gate_test {
namespace {

constexpr std::string_view session = "quvskills.site.session.v1";
constexpr std::string_view install = "quvskills.reports.install.v1";
constexpr std::string_view no_bus = R"(Secret Service: Failed to execute child process "dbus-launch" (No such file))";

class Gate : public ::testing::Test {
protected:
    std::shared_ptr<fakes::MemoryKeyStore> m_keyring = std::make_shared<fakes::MemoryKeyStore>();
    // Declared after m_keyring because it is built from it. The shared pointer lets a test change
    // the store's behaviour behind a gate that already exists.
    KeyringGate m_gate { m_keyring };
};

TEST_F(Gate, a_keyring_that_does_not_answer_is_reported_once_and_not_asked_again)
{
    // Set before the first call on the gate, since that first answer settles the run.
    m_keyring->refuse_with(std::string(no_bus));
    ::testing::internal::CaptureStderr();
    // Twenty rounds make 40 requests through two functions and for two purposes, yet the captured
    // output below must hold the notice once.
    for (int i = 0; i < 20; ++i) {
        QUV_ASSERT_ERROR(seal(m_gate, session, "record"), no_bus);
        QUV_ASSERT_ERROR(m_gate.key(install, Create::No), no_bus);
    }
    EXPECT_EQ(m_gate.unavailable(), no_bus);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        fmt::format("QUV skills found no keyring, so sign-in lasts until it quits: {}\n", no_bus));

    // Decided for the run: a keyring that turns up later is not asked.
    m_keyring->forget_all();
    // Create::Yes would leave a key in the store if the request got through, so the holds() check
    // after it shows that the gate stopped it.
    QUV_ASSERT_ERROR(m_gate.key(session, Create::Yes), no_bus);
    EXPECT_FALSE(m_keyring->holds(session));
}

TEST_F(Gate, a_keyring_that_answers_passes_through_and_its_later_refusals_stay_its_own)
{
    ::testing::internal::CaptureStderr();
    // No reason means the keyring answered. This call settles the gate before any key is
    // requested.
    EXPECT_EQ(m_gate.unavailable(), std::nullopt);
    QUV_ASSERT_OK_AND_ASSIGN(auto sealed, seal(m_gate, session, "record"));
    EXPECT_TRUE(m_keyring->holds(session));
    // The probe asks under a purpose of its own and must not leave a key behind.
    EXPECT_FALSE(m_keyring->holds(keyring_probe_purpose));

    // A refusal after the decision belongs to the call that met it: open() returns it, while
    // unavailable() stays empty and no notice is printed.
    m_keyring->refuse_with("Secret Service: the keyring is locked");
    QUV_ASSERT_ERROR(
        open(m_gate, session, std::span(sealed).subspan(sealed_header.size())), "Secret Service: the keyring is locked");
    EXPECT_EQ(m_gate.unavailable(), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

using SilentKeyring = fakes::HeldKeyStore;

TEST(SilentGate, a_keyring_that_never_answers_is_given_up_and_the_run_goes_on_without_it)
{
    // The text names the limit, so it has to change together with the two seconds given to the
    // gate below.
    constexpr std::string_view too_late = "the keyring did not answer within 2 seconds";
    auto keyring = std::make_shared<SilentKeyring>();
    KeyringGate gate(keyring, std::chrono::seconds(2));
    ::testing::internal::CaptureStderr();
    // The first asking comes back on its own; the bound is generous.
    auto first = std::async(std::launch::async, [&] { return gate.unavailable(); });
    // The future of std::async blocks in its destructor until the task ends. Without the release,
    // a gate that still waits would hang the test here instead of failing it.
    if (first.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        keyring->release_and_wait();
        FAIL() << "the gate waited for the keyring";
    }
    EXPECT_EQ(first.get(), too_late);
    QUV_ASSERT_ERROR(seal(gate, session, "record"), too_late);
    QUV_ASSERT_ERROR(gate.key(install, Create::No), too_late);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        fmt::format("QUV skills found no keyring, so sign-in lasts until it quits: {}\n", too_late));
    // The probe is the one request. seal() and key() were answered from the decision already made.
    EXPECT_EQ(keyring->asked(), 1);

    // An answer after the gate gave up does not open it: the run stays as
    // it started.
    keyring->release_and_wait();
    EXPECT_EQ(gate.unavailable(), too_late);
    QUV_ASSERT_ERROR(gate.key(session, Create::Yes), too_late);
    EXPECT_EQ(keyring->asked(), 1);
}

TEST(SilentGate, asking_ahead_asks_at_once_and_only_once)
{
    auto keyring = std::make_shared<SilentKeyring>();
    KeyringGate gate(keyring, std::chrono::seconds(2));
    // Starts the probe; unavailable() below joins that same probe instead of sending another,
    // which is why asked() ends at 1.
    gate.ask_ahead();
    // Asked before anything requests a key.
    ASSERT_TRUE(keyring->wait_until_asked());
    ::testing::internal::CaptureStderr();
    auto first = std::async(std::launch::async, [&] { return gate.unavailable(); });
    if (first.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        keyring->release_and_wait();
        FAIL() << "the gate waited for the keyring";
    }
    EXPECT_EQ(first.get(), "the keyring did not answer within 2 seconds");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(keyring->asked(), 1);
    keyring->release_and_wait();
}

TEST(SilentGate, it_says_without_waiting_whether_it_is_still_deciding)
{
    auto keyring = std::make_shared<SilentKeyring>();
    // With an hour as the limit, the decision in this test can come from the release but not from
    // time running out.
    KeyringGate gate(keyring, std::chrono::hours(1));
    // Asking starts the asking.
    EXPECT_TRUE(gate.deciding());
    ASSERT_TRUE(keyring->wait_until_asked());
    EXPECT_TRUE(gate.deciding());
    keyring->release_and_wait();
    // The answer is recorded just after the keyring returns; the decision
    // waits for it.
    EXPECT_EQ(gate.unavailable(), std::nullopt);
    // Read after unavailable(), which waits for the answer to be recorded. Straight after the
    // release it could still be true.
    EXPECT_FALSE(gate.deciding());
    EXPECT_EQ(keyring->asked(), 1);
}

TEST(SilentGate, it_is_decided_once_the_limit_has_passed_though_the_keyring_never_answered)
{
    auto keyring = std::make_shared<SilentKeyring>();
    KeyringGate gate(keyring, std::chrono::milliseconds(1));
    ::testing::internal::CaptureStderr();
    // True here means that the optional holds a reason: the limit passed while the keyring was
    // still held.
    EXPECT_TRUE(gate.unavailable());
    EXPECT_FALSE(gate.deciding());
    ::testing::internal::GetCapturedStderr();
    keyring->release_and_wait();
}

// The keyring behind ends its calls on the quit, as the login keyring does.
class QuitGate : public ::testing::Test {
protected:
    // Declared first because the keyring and the gate both take its token in their initialisers.
    std::stop_source m_quit;
    std::shared_ptr<SilentKeyring> m_keyring
        = std::make_shared<SilentKeyring>(std::make_shared<fakes::MemoryKeyStore>(), m_quit.get_token());
    // The limit is an hour, so a wait that ends within the test's 60 seconds was ended by the
    // quit.
    KeyringGate m_gate { m_keyring, std::chrono::hours(1), m_quit.get_token() };
};

TEST_F(QuitGate, a_quit_before_the_keyring_answered_decides_nothing_and_says_nothing)
{
    m_gate.ask_ahead();
    ASSERT_TRUE(m_keyring->wait_until_asked());
    ::testing::internal::CaptureStderr();
    // The stop may come before or after this thread enters unavailable(); the expectations below
    // are the same for both orders.
    auto waiting = std::async(std::launch::async, [&] { return m_gate.unavailable(); });
    m_quit.request_stop();
    // Far short of the limit; the bound is generous.
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready);

    // Neither "no keyring" nor "a keyring": what waits on it waits on.
    EXPECT_EQ(waiting.get(), std::nullopt);
    // An empty unavailable() is also what a working keyring gives, so deciding() is what tells an
    // undecided gate from an open one.
    EXPECT_TRUE(m_gate.deciding());
    QUV_ASSERT_ERROR(seal(m_gate, session, "record"), quitting_text);
    QUV_ASSERT_ERROR(m_gate.key(install, Create::No), quitting_text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Only the probe reached the keyring.
    EXPECT_EQ(m_keyring->asked(), 1);
}

TEST_F(QuitGate, what_the_keyring_answered_before_the_quit_holds_after_it)
{
    // The refusal is both what the store is told to say and what unavailable() must return; empty
    // stands for a keyring that answers.
    struct Row {
        const char* name;
        std::optional<std::string> refusal;
    };
    for (const auto& row : { Row { "answers", std::nullopt }, Row { "missing", std::string(no_bus) } }) {
        SCOPED_TRACE(row.name);
        std::stop_source quit;
        auto behind = std::make_shared<fakes::MemoryKeyStore>();
        if (row.refusal)
            behind->refuse_with(*row.refusal);
        // Each row needs its own gate and stop source, because a gate decides once and a stop
        // cannot be taken back.
        KeyringGate gate(behind, std::chrono::hours(1), quit.get_token());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gate.unavailable(), row.refusal);
        quit.request_stop();
        EXPECT_EQ(gate.unavailable(), row.refusal);
        EXPECT_FALSE(gate.deciding());
        // A key the keyring holds is still handed out on the way out.
        if (!row.refusal) {
            EXPECT_TRUE(seal(gate, session, "record").has_value());
        }
        ::testing::internal::GetCapturedStderr();
    }
}

} // namespace
} // namespace quv::site::vault::keyed::gate_test
