/*
 * Checks how an install registers with the measurement service, which a local test server plays
 * here. register_install() first looks for credentials it already has, then for a waiting time
 * still running, and only then sends a request; a good answer is kept sealed through the key
 * store. The tests script the server's next answer, register, and compare the returned credentials
 * with the stored state and the number of requests made. If the keyring gives no help, the
 * credentials serve the current run without reaching the disk.
 */
#include "reports/registration.h"

#include <nlohmann/json.hpp>

#include "core/support/files.h"
#include "fakes/site/held_key_store.h"
#include "site/vault/keyed/keyring_gate.h"
#include "sending_fixture.h"
#include "support/result_assertions.h"

namespace quv::reports::registration_test {
namespace {

// Milliseconds since the epoch; waiting times given in seconds are multiplied by 1000 before they
// are added.
constexpr std::int64_t now = 1'800'000'000'000;

class RegistrationTest : public testing::SendingFixture {
protected:
    // The clock is an argument so that a test can move past a waiting time without sleeping.
    Result<Credentials> register_now(std::int64_t at = now)
    {
        return register_install(reports, *http, keys, at);
    }

    // The process's quit, as a test asks it.
    std::stop_source m_quit;
};

TEST_F(RegistrationTest, RegistersOnceAndKeepsTheCredentialsSealed)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto issued, register_now());
    ASSERT_EQ(measurement.registrations(), std::vector<std::string> { issued.install });
    // Reads the credentials back through the same key store, which shows that what was sealed can
    // be opened again.
    EXPECT_EQ(store().credentials(keys), issued);
    auto request = site.server().requests().back();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "quvskills-desktop/0.8.3");

    QUV_ASSERT_OK_AND_ASSIGN(auto again, register_now());
    EXPECT_EQ(again, issued);
    // Still one registration: the second call was answered from the stored credentials.
    EXPECT_EQ(measurement.registrations().size(), 1u);
}

TEST_F(RegistrationTest, OnlyA201WithAHexSecretIsTaken)
{
    // An install id of the accepted length, so that in the cases built with body() only the secret
    // or the status can be at fault.
    const std::string install(32, 'a');
    auto body = [&](const std::string& secret) {
        return nlohmann::json { { "install", install }, { "secret", secret } }.dump();
    };
    struct Case {
        int status;
        std::string body;
        std::string error;
    };
    // A secret needs exactly 64 hex digits: 63, 65 and a final g all fail. Status 200 is refused
    // even with a flawless body, and its error names the status instead of the content.
    for (const Case& c : {
             Case { 201, body(std::string(63, 'b')), "Unexpected registration response." },
             Case { 201, body(std::string(65, 'b')), "Unexpected registration response." },
             Case { 201, body(std::string(63, 'b') + "g"), "Unexpected registration response." },
             Case { 201, R"({"install":"short","secret":")" + std::string(64, 'b') + "\"}",
                 "Unexpected registration response." },
             Case { 201, "not json", "Unexpected registration response." },
             Case { 200, body(std::string(64, 'b')), "127.0.0.1 did not register this app (200)." },
             Case { 500, "{}", "127.0.0.1 did not register this app (500)." },
         }) {
        // Scripts the answer for the next request only. Each case depends on the one before having
        // stored nothing, as kept credentials would end the call before any request.
        measurement.answer_next("api/olcum/kayit", c.status, c.body);
        QUV_ASSERT_ERROR(register_now(), c.error);
        EXPECT_FALSE(store().registered()) << c.body;
    }
    // 32 capital letters and 32 digits make 64, so hex digits in upper case are accepted.
    measurement.answer_next("api/olcum/kayit", 201, body(std::string(32, 'C') + std::string(32, '9')));
    QUV_ASSERT_OK_AND_ASSIGN(auto taken, register_now());
    EXPECT_EQ(taken.install, install);
}

TEST_F(RegistrationTest, A429HoldsFurtherRegistrationsBack)
{
    // The third value is the wait the server asks for, in seconds: 30 becomes now + 30,000 in the
    // retry file.
    measurement.answer_next("api/olcum/kayit", fakes::ScriptedAnswer { 429, "{}", "30" });
    QUV_ASSERT_ERROR(register_now(), "127.0.0.1 did not register this app (429).");
    EXPECT_EQ(quv::testing::read_file(state_file("registration-retry.json")), std::to_string(now + 30'000));

    // Ten seconds in, the call fails on the stored time alone; the hit count stays at one because
    // no request is sent.
    QUV_ASSERT_ERROR(register_now(now + 10'000), "Waiting to register measurement.");
    EXPECT_EQ(site.server().hits("/api/olcum/kayit"), 1u);
    QUV_ASSERT_OK(register_now(now + 31'000));
    EXPECT_EQ(site.server().hits("/api/olcum/kayit"), 2u);
}

TEST_F(RegistrationTest, A429WithoutAWaitHoldsBackAnHourAndNeverOverflows)
{
    measurement.answer_next("api/olcum/kayit", 429);
    QUV_ASSERT_ERROR(register_now(), "127.0.0.1 did not register this app (429).");
    // Without a stated wait the hold is one hour, 3,600,000 milliseconds.
    EXPECT_EQ(store().registration_retry_at(), now + 3'600'000);

    // The largest unsigned 64-bit number. Turned into milliseconds and added to the clock it would
    // not fit a signed 64-bit time, so the result stops at the largest value instead of wrapping
    // into the past.
    measurement.answer_next("api/olcum/kayit", fakes::ScriptedAnswer { 429, "{}", "18446744073709551615" });
    // Called at exactly the stored time, which shows that the hold has ended by then and a request
    // goes out again.
    QUV_ASSERT_ERROR(register_now(now + 3'600'000), "127.0.0.1 did not register this app (429).");
    EXPECT_EQ(store().registration_retry_at(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(RegistrationTest, CredentialsTheKeyringRefusesServeTheRunWithoutRegisteringAgain)
{
    keys.refuse_with("the keyring is locked");
    ::testing::internal::CaptureStderr();
    // A keyring that refuses does not fail the registration; the user is told on stderr and the
    // credentials stay in memory.
    QUV_ASSERT_OK_AND_ASSIGN(auto issued, register_now());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        "QUV skills keeps the install's registration for this run only: the keyring is locked\n");
    // Served from memory. Registering again would leave the service with a second install for the
    // same run.
    QUV_ASSERT_OK_AND_ASSIGN(auto again, register_now());
    EXPECT_EQ(again, issued);
    EXPECT_EQ(measurement.registrations().size(), 1u);
    EXPECT_TRUE(store().registered());
    EXPECT_FALSE(std::filesystem::exists(state_file("install.bin")));

    // A refused signature ends them like sealed ones: the next send registers anew.
    QUV_ASSERT_OK(forget_refused_install(reports, now));
    EXPECT_FALSE(store().registered());
}

TEST_F(RegistrationTest, ARegistrationOnTheWayOutWithTheKeyringUndecidedServesTheRunQuietly)
{
    // The empty deleter makes this pointer a borrower: keys belongs to the fixture and must not be
    // deleted when the last copy goes.
    auto silent = std::make_shared<fakes::HeldKeyStore>(
        std::shared_ptr<site::vault::keyed::KeyStore>(&keys, [](site::vault::keyed::KeyStore*) {}), m_quit.get_token());
    // An hour is far longer than the test may take, so the registration below can return in time
    // only because of the stop request.
    site::vault::keyed::KeyringGate gate(silent, std::chrono::hours(1), m_quit.get_token());
    gate.ask_ahead();
    // Waits until the question has reached the key store, so that the quit falls while the answer
    // is still open and not before it was asked.
    ASSERT_TRUE(silent->wait_until_asked());
    m_quit.request_stop();
    ::testing::internal::CaptureStderr();

    QUV_ASSERT_OK_AND_ASSIGN(auto issued, register_install(reports, *http, gate, now));

    // Unlike a refusal, an undecided keyring during quitting prints nothing, though here too the
    // credentials are not written to disk.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(measurement.registrations(), std::vector<std::string> { issued.install });
    EXPECT_TRUE(store().registered());
    EXPECT_FALSE(std::filesystem::exists(state_file("install.bin")));
}

TEST(SignatureHeaders, SignTheExactBody)
{
    // The install id comes first and the secret second; the short secret is fine here because
    // signing does not check its length.
    Credentials credentials { std::string(32, 'a'), "key" };
    auto headers = signature_headers(credentials, "The quick brown fox jumps over the lazy dog");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].name, "x-quv-install");
    EXPECT_EQ(headers[0].value, credentials.install);
    EXPECT_EQ(headers[1].name, "x-quv-imza");
    // The same key and text as in the sign() test give the same digest, so the header carries the
    // signature of the body exactly as passed, with nothing added.
    EXPECT_EQ(headers[1].value, "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

} // namespace
} // namespace quv::reports::registration_test
