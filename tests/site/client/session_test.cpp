/*
 * Exercises how a site client keeps a sign-in between runs. A token comes in through store_token,
 * capture_cookie or adopt_token, is written as a JSON record sealed under session_purpose into
 * site/session.bin, and is read back when another client is built. Building a second client over
 * the same folder and key store therefore stands for a restart. The on_disk helper opens the file
 * without going through the client, so what was saved and what is held in memory can be checked
 * apart. Expiries are compared to the millisecond, which works because time comes from the
 * fixture's m_now and not from a running clock.
 */
#include "client_fixture.h"

#include "site/vault/keyed/keyring_gate.h"
#include "site/vault/keyed/seal.h"
#include "site/vault/write_file.h"

#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace quv::site::client {
namespace {

using error::Kind;

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// the same here. Tests that care about the difference ask std::filesystem::exists.
std::string read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class Session : public ClientTest {
protected:
    std::filesystem::path file() const { return m_folder.path() / "site" / "session.bin"; }

    // What the file holds, opened with the test's keys.
    Stored on_disk()
    {
        auto bytes = read_bytes(file());
        EXPECT_TRUE(bytes.starts_with("K1"));
        // The two header bytes are not part of the sealed data, so open gets what follows them.
        // The view points into bytes, which has to stay alive during the call.
        auto plain = vault::keyed::open(*m_keys, session_purpose, std::string_view(bytes).substr(2));
        EXPECT_TRUE(plain.has_value()) << plain.error();
        auto stored = read_session_record(std::string(plain->begin(), plain->end()));
        EXPECT_TRUE(stored.has_value()) << stored.error();
        return stored.value_or(Stored {});
    }

    void write_sealed(std::string_view record, std::string_view purpose = session_purpose)
    {
        auto sealed = vault::keyed::seal(*m_keys, purpose, record);
        ASSERT_TRUE(sealed.has_value());
        ASSERT_TRUE(vault::write_file(file(), std::string(sealed->begin(), sealed->end())).has_value());
    }

    models::SiteUser ada() const
    {
        return models::SiteUser { .id = "u1", .name = "Ada", .email = "ada@example.com" };
    }
};

TEST_F(Session, a_stored_token_survives_a_restart)
{
    client().store_token(m_token, 3600);
    EXPECT_EQ(client().change_count(), 1u);
    auto stored = on_disk();
    EXPECT_EQ(stored.token, m_token);
    // Lifetimes are given in seconds and stored as an absolute time in milliseconds: 3600 s
    // becomes now + 3,600,000.
    EXPECT_EQ(stored.expires_at, now_ms() + 3'600'000);
    EXPECT_EQ(stored.user, std::nullopt);

    auto restarted = make_client();
    EXPECT_EQ(restarted->token(), m_token);
    // Loading a saved session is not a change, so the count of the new client starts at zero
    // although it is signed in.
    EXPECT_EQ(restarted->change_count(), 0u);
    EXPECT_EQ(restarted->status(), (models::SessionStatus { .signed_in = true }));
}

TEST_F(Session, the_file_is_sealed_and_private)
{
    client().store_token(m_token, 3600);
    auto bytes = read_bytes(file());
    auto record = write_session_record(on_disk());
    // Two of the 30 extra bytes are the K1 header that on_disk strips; the other 28 are what
    // sealing adds to the record.
    EXPECT_EQ(bytes.size(), record.size() + 30);
    EXPECT_EQ(bytes.find(m_token), std::string::npos);
    struct stat info { };
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type, leaving read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "site" / "session.tmp"));
}

TEST_F(Session, record_layout_is_fixed)
{
    Stored stored { .user = ada(), .token = m_token, .expires_at = 5 };
    // Compared as text, so member order counts, and unset optional members must be written as null
    // instead of being left out. A change here would alter the format of files already saved.
    EXPECT_EQ(write_session_record(stored),
        R"({"v":1,"token":")" + m_token
            + R"(","expiresAt":5,"user":{"id":"u1","name":"Ada","email":"ada@example.com","joined":null,"emailVerified":false,"locale":null}})");
    // The reader also takes the record as an array, where position replaces the names: version,
    // token, expiry. The user may be absent, as in this three-element form.
    auto from_array = read_session_record(R"([1,")" + m_token + R"(",7])");
    ASSERT_TRUE(from_array.has_value()) << from_array.error();
    EXPECT_EQ(from_array->expires_at, 7);
}

TEST_F(Session, unusable_files_load_as_signed_out_and_stay)
{
    struct Row {
        const char* name;
        std::string record;
    };
    // Expires one second ahead of the test's clock, so a row that uses this tail cannot be refused
    // for its age, only for the defect it is named after.
    std::string valid_tail = R"(,"expiresAt":)" + std::to_string(now_ms() + 1000) + "}";
    // The first row sets the boundary: an expiry equal to now already counts as expired. Token
    // rows cover the wrong case and a length of 63 instead of 64. Version 256 is one more than
    // eight bits can hold, so it must be refused and not cut down to fit. The repeated "v" has the
    // same value both times and is still refused.
    for (const auto& row :
        { Row { "expired_now",
              R"({"v":1,"token":")" + m_token + R"(","expiresAt":)" + std::to_string(now_ms()) + "}" },
            Row { "version_2", R"({"v":2,"token":")" + m_token + "\"" + valid_tail },
            Row { "upper_case_token", R"({"v":1,"token":")" + std::string(64, 'A') + "\"" + valid_tail },
            Row { "short_token", R"({"v":1,"token":")" + std::string(63, 'a') + "\"" + valid_tail },
            Row { "version_out_of_range", R"({"v":256,"token":")" + m_token + "\"" + valid_tail },
            Row { "missing_token", R"({"v":1,"expiresAt":1})" },
            Row { "duplicate_member", R"({"v":1,"v":1,"token":")" + m_token + "\"" + valid_tail },
            Row { "not_json", "garbage" } }) {
        write_sealed(row.record);
        auto loaded = make_client();
        EXPECT_EQ(loaded->token(), std::nullopt) << row.name;
        // Refusing a record must not remove it; deleting the file is left to clear_session.
        EXPECT_TRUE(std::filesystem::exists(file())) << row.name;
    }
    write_sealed(R"({"v":1,"token":")" + m_token + "\"" + valid_tail);
    EXPECT_EQ(make_client()->token(), m_token);
}

TEST_F(Session, a_file_of_another_purpose_or_header_loads_as_signed_out)
{
    std::string record
        = R"({"v":1,"token":")" + m_token + R"(","expiresAt":)" + std::to_string(now_ms() + 1000) + "}";
    write_sealed(record, "quvskills.reports.install.v1");
    EXPECT_EQ(make_client()->token(), std::nullopt);

    write_sealed(record);
    auto bytes = read_bytes(file());
    bytes[0] = 'X';
    ASSERT_TRUE(vault::write_file(file(), bytes).has_value());
    EXPECT_EQ(make_client()->token(), std::nullopt);
    // The client may not rewrite or remove a file it could not use, so the bytes must be exactly
    // those put there.
    EXPECT_EQ(read_bytes(file()), bytes);
}

TEST_F(Session, loading_never_makes_a_key)
{
    // An ofstream does not create folders, and no client has saved anything yet that would have
    // made this one.
    std::filesystem::create_directories(file().parent_path());
    {
        std::ofstream(file(), std::ios::binary) << "K1" << std::string(40, 'x');
    }
    EXPECT_EQ(make_client()->token(), std::nullopt);
    // The file has the right header, so loading gets as far as needing a key. Looking for one must
    // not create it as a side effect.
    EXPECT_FALSE(m_keys->holds(session_purpose));
}

TEST_F(Session, clear_session_deletes_the_file)
{
    client().store_token(m_token, 3600);
    client().clear_session();
    EXPECT_EQ(client().change_count(), 2u);
    EXPECT_EQ(client().token(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Session, clear_session_while_signed_out_deletes_a_leftover_without_counting)
{
    write_sealed(
        R"({"v":1,"token":")" + m_token + R"(","expiresAt":)" + std::to_string(now_ms() + 1000) + "}");
    // Same folder but an empty key store of its own, so this client cannot open the file and
    // starts signed out while the file is still there.
    SiteClient other_keys(std::make_unique<fakes::FakeTransport>(m_transport), base, m_folder.path(),
        std::make_shared<fakes::MemoryKeyStore>());
    ASSERT_EQ(other_keys.token(), std::nullopt);
    other_keys.clear_session();
    // The status was signed out before and after, so nothing changed that would be counted, even
    // though a file was deleted.
    EXPECT_EQ(other_keys.change_count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Session, cookies_of_one_answer_apply_in_order)
{
    // The first cookie signs in and the empty one signs out again, which makes two changes. Taken
    // in the other order, the client would end up signed in. The unrelated header between them is
    // passed over.
    client().capture_cookie({ { "set-cookie", "quv_session=" + m_token }, { "x-other", "1" },
        { "set-cookie", "quv_session=; Path=/" } });
    EXPECT_EQ(client().token(), std::nullopt);
    EXPECT_EQ(client().change_count(), 2u);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Session, max_age_sets_the_expiry_and_defaults_to_thirty_days)
{
    client().capture_cookie({ { "set-cookie", "quv_session=" + m_token + "; Max-Age=600" } });
    EXPECT_EQ(on_disk().expires_at, now_ms() + 600'000);
    client().capture_cookie(
        { { "set-cookie", "quv_session=" + m_token + "; Expires=Wed, 01 Jan 2020 00:00:00 GMT" } });
    // Expires is ignored, even with a date long past; without Max-Age the lifetime is 30 days: 30
    // × 86,400 s × 1000 = 2,592,000,000 ms.
    EXPECT_EQ(on_disk().expires_at, now_ms() + 2'592'000'000);
    client().capture_cookie({ { "set-cookie", "quv_session=" + m_token + "; Max-Age=99999999999999999" } });
    // The number of seconds fits in 64 bits, but times 1000 it is about 10^20, above the limit of
    // about 9.2 × 10^18. The expiry stops at the maximum instead of wrapping into the past.
    EXPECT_EQ(on_disk().expires_at, std::numeric_limits<std::int64_t>::max());
}

TEST_F(Session, renewal_keeps_the_user_and_another_token_drops_it)
{
    client().store_token(m_token, 60);
    m_transport.reply(200, R"({"user":{"id":"u1","name":"Ada","email":"ada@example.com"}})");
    ASSERT_TRUE(client().me().has_value());
    // One change for the token and one for the user that me() added to the session.
    EXPECT_EQ(client().change_count(), 2u);

    // Ten seconds is well inside the 60 of the stored token, so the session is still valid when
    // the renewal arrives.
    m_now += std::chrono::seconds(10);
    auto before = read_bytes(file());
    client().capture_cookie({ { "set-cookie", "quv_session=" + m_token + "; Max-Age=600" } });
    // The same token with a later expiry leaves the status as it was, so it is not counted, yet
    // the file has to be written again to carry the new expiry.
    EXPECT_EQ(client().change_count(), 2u);
    EXPECT_NE(read_bytes(file()), before);
    EXPECT_EQ(on_disk().user, ada());
    EXPECT_EQ(on_disk().expires_at, now_ms() + 600'000);

    client().capture_cookie({ { "set-cookie", "quv_session=" + m_other } });
    EXPECT_EQ(client().change_count(), 2u);
    // The expected status has no user: Ada belonged to the earlier token and must not be shown for
    // this one.
    EXPECT_EQ(client().status(), (models::SessionStatus { .signed_in = true }));
}

TEST_F(Session, adopt_token_checks_the_window_cookie)
{
    // Right length but upper case, the same form that is refused when it is read from the file.
    auto refused = client().adopt_token(std::string(64, 'A'));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), SiteError::internal("session-format", "unexpected session cookie"));
    EXPECT_EQ(client().token(), std::nullopt);

    ASSERT_TRUE(client().adopt_token(m_token).has_value());
    EXPECT_EQ(client().token(), m_token);
    EXPECT_EQ(client().change_count(), 1u);
    // No lifetime comes with an adopted token, so it gets the 30-day default.
    EXPECT_EQ(on_disk().expires_at, now_ms() + 2'592'000'000);
}

TEST_F(Session, a_failed_save_is_reported_and_the_session_lives_on)
{
    m_keys->refuse_with("Secret Service: the keyring is locked");
    ::testing::internal::CaptureStderr();
    client().store_token(m_token, 3600);
    auto printed = ::testing::internal::GetCapturedStderr();
    // The whole output is compared, so the reason given by the key store must come through
    // unchanged and nothing else may be printed.
    EXPECT_EQ(printed, "QUV skills could not save the site session: Secret Service: the keyring is locked\n");
    EXPECT_EQ(client().token(), m_token);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(printed.find(m_token), std::string::npos);
}

TEST_F(Session, without_a_keyring_the_session_lasts_for_the_run_and_is_reported_once)
{
    m_keys->refuse_with("Secret Service: Failed to execute child process \"dbus-launch\"");
    auto gate = std::make_shared<vault::keyed::KeyringGate>(m_keys);
    SiteClient without_keyring(
        std::make_unique<fakes::FakeTransport>(m_transport), base, m_folder.path(), gate, [this] { return m_now; });
    ::testing::internal::CaptureStderr();
    // Each renewal is another attempt to save. Twenty of them must still print one message, or a
    // long run would repeat it with every answer that renews the cookie.
    for (int renewal = 0; renewal < 20; ++renewal)
        without_keyring.capture_cookie({ { "set-cookie", "quv_session=" + m_token + "; Max-Age=3600" } });
    auto printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
        "QUV skills found no keyring, so sign-in lasts until it quits: "
        "Secret Service: Failed to execute child process \"dbus-launch\"\n");
    EXPECT_EQ(without_keyring.token(), m_token);
    EXPECT_EQ(without_keyring.status(),
        (models::SessionStatus { .signed_in = true, .user = std::nullopt, .keyring = false }));
    EXPECT_FALSE(std::filesystem::exists(file()));

    // Shares the gate but not the memory of the first client. Nothing was saved, so it is signed
    // out, and it still reports the keyring as absent.
    SiteClient after_restart(
        std::make_unique<fakes::FakeTransport>(m_transport), base, m_folder.path(), gate, [this] { return m_now; });
    EXPECT_EQ(after_restart.status(), (models::SessionStatus { .keyring = false }));
}

TEST_F(Session, a_keyring_that_answers_keeps_the_session_across_restarts)
{
    auto gate = std::make_shared<vault::keyed::KeyringGate>(m_keys);
    SiteClient first(
        std::make_unique<fakes::FakeTransport>(m_transport), base, m_folder.path(), gate, [this] { return m_now; });
    first.store_token(m_token, 3600);
    SiteClient after_restart(
        std::make_unique<fakes::FakeTransport>(m_transport), base, m_folder.path(), gate, [this] { return m_now; });
    // The keyring member is left at its default here, so the comparison also requires that the
    // gate reports a working keyring.
    EXPECT_EQ(after_restart.status(), (models::SessionStatus { .signed_in = true }));
    EXPECT_EQ(after_restart.token(), m_token);
}

TEST_F(Session, a_planted_link_is_not_written_through)
{
    std::filesystem::create_directories(file().parent_path());
    auto target = m_folder.path() / "elsewhere";
    // The link sits at the temporary name used for saving and points to a file that does not
    // exist. Had the save followed it, the target would have been created, which is what the
    // exists check below looks for.
    std::filesystem::create_symlink(target, m_folder.path() / "site" / "session.tmp");
    ::testing::internal::CaptureStderr();
    client().store_token(m_token, 3600);
    auto printed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(printed.starts_with("QUV skills could not save the site session: ")) << printed;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(client().token(), m_token);
}

} // namespace
} // namespace quv::site::client
