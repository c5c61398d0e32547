#include "fakes/site/memory_key_store.h"
#include "site/vault/keyed/keyring_gate.h"
#include "site/vault/keyed/seal.h"
#include "support/result_assertions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace quv::site::vault::keyed::gate_test {
namespace {

constexpr std::string_view session = "quvskills.site.session.v1";
constexpr std::string_view install = "quvskills.reports.install.v1";
constexpr std::string_view no_bus = R"(Keychain: Failed to execute child process "dbus-launch" (No such file))";

class Gate : public ::testing::Test {
protected:
    std::shared_ptr<fakes::MemoryKeyStore> m_keyring = std::make_shared<fakes::MemoryKeyStore>();
    KeyringGate m_gate { m_keyring };
};

TEST_F(Gate, a_keyring_that_does_not_answer_is_reported_once_and_not_asked_again)
{
    m_keyring->refuse_with(std::string(no_bus));
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i) {
        QUV_ASSERT_ERROR(seal(m_gate, session, "record"), no_bus);
        QUV_ASSERT_ERROR(m_gate.key(install, Create::No), no_bus);
    }
    EXPECT_EQ(m_gate.unavailable(), no_bus);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        fmt::format("QUV skills found no keyring, so sign-in lasts until it quits: {}\n", no_bus));

    // Decided for the run: a keyring that turns up later is not asked.
    m_keyring->forget_all();
    QUV_ASSERT_ERROR(m_gate.key(session, Create::Yes), no_bus);
    EXPECT_FALSE(m_keyring->holds(session));
}

TEST_F(Gate, a_keyring_that_answers_passes_through_and_its_later_refusals_stay_its_own)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(m_gate.unavailable(), std::nullopt);
    QUV_ASSERT_OK_AND_ASSIGN(auto sealed, seal(m_gate, session, "record"));
    EXPECT_TRUE(m_keyring->holds(session));
    EXPECT_FALSE(m_keyring->holds(keyring_probe_purpose));

    m_keyring->refuse_with("Keychain: the keyring is locked");
    QUV_ASSERT_ERROR(
        open(m_gate, session, std::span(sealed).subspan(sealed_header.size())), "Keychain: the keyring is locked");
    EXPECT_EQ(m_gate.unavailable(), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace quv::site::vault::keyed::gate_test
