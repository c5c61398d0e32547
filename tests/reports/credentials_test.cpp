/*
 * Checks the credentials used for sending reports, from their format to how they are kept on disk.
 * One part tests plain functions on tables of inputs: the credential rules, the retry delay and
 * the recognition of a refused signature. The other part saves credentials through a Reports store
 * with an in-memory key store, then looks at the sealed file, its permissions and the move from an
 * older plain file.
 */
#include "reports/credentials.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "fakes/site/memory_key_store.h"
#include "reports/reports.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::reports {
namespace {

namespace fs = std::filesystem;

// The install part has 32 hex digits in both cases and the secret 64 characters. The tables below
// change one part at a time, so a refusal has one cause.
const Credentials good { "0123456789abcdefABCDEF0123456789", std::string(64, 'f') };

TEST(Credentials, FollowTheirRules)
{
    struct Case {
        Credentials credentials;
        bool valid;
    };
    // The install part needs 32 hex digits, so 31 digits fail, and so do 31 digits with a "g". The
    // secret may have 16 to 256 characters, tested on both sides of each limit, and may not
    // contain a space.
    for (const Case& c : {
             Case { good, true },
             Case { { std::string(31, 'a'), good.secret }, false },
             Case { { std::string(31, 'a') + "g", good.secret }, false },
             Case { { good.install, std::string(16, '!') }, true },
             Case { { good.install, std::string(15, 'x') }, false },
             Case { { good.install, std::string(256, '~') }, true },
             Case { { good.install, std::string(257, 'x') }, false },
             Case { { good.install, std::string(20, 'x') + " y" }, false },
         })
        EXPECT_EQ(c.credentials.valid(), c.valid) << c.credentials.install << " " << c.credentials.secret;
}

TEST(RetryAfter, IsPlainSeconds)
{
    struct Case {
        const char* text;
        std::optional<std::uint64_t> seconds;
    };
    // One leading plus sign is accepted, but no spaces, unit or minus sign. The HTTP date form
    // gives no value, and neither does 18446744073709551616, which is 2^64 and one more than 64
    // bits can hold.
    for (const Case& c : {
             Case { "120", 120 },
             Case { "+7", 7 },
             Case { "0", 0 },
             Case { " 120", std::nullopt },
             Case { "120 ", std::nullopt },
             Case { "120s", std::nullopt },
             Case { "-5", std::nullopt },
             Case { "++7", std::nullopt },
             Case { "", std::nullopt },
             Case { "Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt },
             Case { "18446744073709551616", std::nullopt },
         })
        EXPECT_EQ(retry_after_seconds(c.text), c.seconds) << c.text;
}

TEST(SignatureRefused, OnlyA401SayingImza)
{
    // The status, the JSON form and the error value must all match; each line below breaks one of
    // these.
    EXPECT_TRUE(signature_refused(401, R"({"error":"imza"})"));
    EXPECT_FALSE(signature_refused(401, R"({"error":"other"})"));
    EXPECT_FALSE(signature_refused(401, "imza"));
    EXPECT_FALSE(signature_refused(401, ""));
    EXPECT_FALSE(signature_refused(403, R"({"error":"imza"})"));
}

class StoredCredentialsTest : public ::testing::Test {
protected:
    fs::path file(const char* name) const { return temp.path() / "support/reports" / name; }

    // Members are built in this order, and the store takes its paths from the temporary folder, so
    // that must come first.
    testing::TempFolder temp;
    Reports store { temp.path() / "home", temp.path() / "support" };
    fakes::MemoryKeyStore keys;
};

TEST_F(StoredCredentialsTest, AreSealedOwnerOnlyAndForgotten)
{
    EXPECT_EQ(store.credentials(keys), std::nullopt);
    QUV_ASSERT_OK(store.save_credentials(keys, good));
    std::string sealed = testing::read_file(file("install.bin"));
    EXPECT_TRUE(sealed.starts_with("K1"));
    // The secret must not be readable anywhere in the file.
    EXPECT_EQ(sealed.find(good.secret), std::string::npos);
    struct stat status { };
    ASSERT_EQ(::stat(file("install.bin").c_str(), &status), 0);
    // The mask leaves only the permission bits: read and write for the owner, nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600);
    EXPECT_EQ(store.credentials(keys), good);
    EXPECT_TRUE(store.registered());

    // Sealed for another keyring, or not sealed at all, they count as none.
    fakes::MemoryKeyStore other;
    EXPECT_EQ(store.credentials(other), std::nullopt);
    testing::write_file(file("install.bin"), "{\"install\":\"x\"}");
    EXPECT_EQ(store.credentials(keys), std::nullopt);

    QUV_ASSERT_OK(store.forget_credentials());
    // The second call finds nothing left to forget and must still succeed.
    QUV_ASSERT_OK(store.forget_credentials());
    EXPECT_FALSE(store.registered());
}

TEST_F(StoredCredentialsTest, OlderPlainCredentialsMoveIntoTheSealedFile)
{
    // The keys stand in another order and an unknown one is added; neither may stop the old file
    // from being read.
    std::string plain = R"({"secret":")" + good.secret + R"(","install":")" + good.install + R"(","later":1})";
    testing::write_file(file("install.json"), plain);
    // With the key store refusing, nothing can be sealed. The plain file must then stay and still
    // be used, but its permissions are narrowed to the owner.
    keys.refuse_with("the keyring is locked");
    store.adopt_legacy_credentials(keys);
    EXPECT_EQ(store.credentials(keys), good);
    EXPECT_FALSE(fs::exists(file("install.bin")));
    struct stat status { };
    ASSERT_EQ(::stat(file("install.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600);

    // Once sealing works, the plain file goes and the same credentials come from the sealed one.
    fakes::MemoryKeyStore working;
    store.adopt_legacy_credentials(working);
    EXPECT_FALSE(fs::exists(file("install.json")));
    EXPECT_EQ(store.credentials(working), good);

    testing::write_file(file("install.json"), R"({"install":"short","secret":"x"})");
    // With the sealed file gone only the plain one is left, and its values break the rules, so
    // there are no credentials.
    fs::remove(file("install.bin"));
    EXPECT_EQ(store.credentials(working), std::nullopt);
}

} // namespace
} // namespace quv::reports
