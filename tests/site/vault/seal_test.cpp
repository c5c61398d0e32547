/*
 * Checks the layout of sealed data and the error texts of seal() and open() against a key store in
 * memory. seal() puts the two bytes K1 in front, while open() takes the data without them, so
 * body() sits between the two. The store starts empty for each test and gains a key when something
 * is first sealed for a purpose, which separates a missing key from data that does not open.
 */
#include "fakes/site/memory_key_store.h"
#include "site/vault/keyed/seal.h"
#include "support/result_assertions.h"

#include <gtest/gtest.h>

namespace quv::site::vault::keyed {
namespace {

constexpr std::string_view session = "quvskills.site.session.v1";
constexpr std::string_view install = "quvskills.reports.install.v1";

// Gives a view into the sealed bytes and not a copy, so they must outlive it.
util::crypto::ByteView body(const util::crypto::Bytes& sealed)
{
    return std::span(sealed).subspan(2);
}

class Seal : public ::testing::Test {
protected:
    fakes::MemoryKeyStore m_keys;
};

TEST_F(Seal, opens_what_it_sealed)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto sealed, seal(m_keys, session, "secret record"));
    // The 30 extra bytes are the two of the header and 28 more, the shortest body open() accepts.
    // Here 13 characters become 43 bytes.
    EXPECT_EQ(sealed.size(), std::string_view("secret record").size() + 30);
    EXPECT_EQ(sealed[0], 'K');
    EXPECT_EQ(sealed[1], '1');
    QUV_ASSERT_OK_AND_ASSIGN(auto plain, open(m_keys, session, body(sealed)));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "secret record");
}

TEST_F(Seal, every_sealing_takes_a_fresh_nonce)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto first, seal(m_keys, session, "same"));
    QUV_ASSERT_OK_AND_ASSIGN(auto second, seal(m_keys, session, "same"));
    EXPECT_NE(first, second);
    // open() gets just the store, the purpose and the bytes, so whatever differs between the two
    // sealings has to travel inside the bytes.
    QUV_ASSERT_OK(open(m_keys, session, body(first)));
    QUV_ASSERT_OK(open(m_keys, session, body(second)));
}

TEST_F(Seal, purposes_are_printable_ascii_up_to_128_bytes)
{
    QUV_ASSERT_OK(seal(m_keys, std::string(128, 'p'), "x"));
    // One byte too long, empty, a space, a letter outside ASCII and a control character. The space
    // is refused although ASCII counts it as printable.
    for (const std::string& purpose : { std::string(129, 'p'), std::string(), std::string("with space"),
             std::string("caf\u00e9"), std::string("tab\there") }) {
        QUV_ASSERT_ERROR(seal(m_keys, purpose, "x"), "invalid purpose");
        // 28 bytes is just long enough, so it is the purpose that fails here.
        QUV_ASSERT_ERROR(open(m_keys, purpose, std::string(28, 'x')), "invalid purpose");
    }
}

TEST_F(Seal, length_is_judged_before_the_purpose)
{
    // Both arguments are wrong, and the text shows which check comes first.
    QUV_ASSERT_ERROR(open(m_keys, "", std::string(27, 'x')), "sealed data is too short");
    QUV_ASSERT_ERROR(open(m_keys, session, std::string(27, 'x')), "sealed data is too short");
}

TEST_F(Seal, opening_never_makes_a_key)
{
    // 40 bytes pass the length check, so open() gets as far as looking for the key.
    QUV_ASSERT_ERROR(open(m_keys, session, std::string(40, 'x')), "no key for this purpose");
    EXPECT_FALSE(m_keys.holds(session));
}

TEST_F(Seal, data_of_one_purpose_never_opens_for_another)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto sealed, seal(m_keys, session, "record"));
    // No key exists for this purpose yet. The sealing below makes one, and then the same data
    // fails at decryption instead.
    QUV_ASSERT_ERROR(open(m_keys, install, body(sealed)), "no key for this purpose");
    QUV_ASSERT_OK(seal(m_keys, install, "other"));
    QUV_ASSERT_ERROR(open(m_keys, install, body(sealed)), "the data does not open with this key");
}

TEST_F(Seal, a_changed_byte_does_not_open)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto sealed, seal(m_keys, session, "record"));
    // Starts at 2 because body() drops the header, so a change there would not reach open(). For
    // this record, 34 of the 36 bytes are tried.
    for (std::size_t at = 2; at < sealed.size(); ++at) {
        auto changed = sealed;
        changed[at] ^= 0x01;
        QUV_ASSERT_ERROR(open(m_keys, session, body(changed)), "the data does not open with this key");
    }
}

TEST_F(Seal, key_store_failures_pass_through_unchanged)
{
    // Sealed before the store refuses, so that open() gets good data and has just the store to
    // fail on.
    QUV_ASSERT_OK_AND_ASSIGN(auto sealed, seal(m_keys, session, "record"));
    m_keys.refuse_with("Secret Service: the keyring is locked");
    QUV_ASSERT_ERROR(seal(m_keys, session, "x"), "Secret Service: the keyring is locked");
    QUV_ASSERT_ERROR(open(m_keys, session, body(sealed)), "Secret Service: the keyring is locked");
}

// A store that answers no key even when asked to make one.
class EmptyStore final : public KeyStore {
public:
    // Success with nothing inside, which is not an error from the store: seal() has to check for
    // the key as well as for a failure.
    Result<std::optional<Key>> key(std::string_view, Create) override { return std::optional<Key> {}; }
};

TEST(SealWithoutKey, says_no_key)
{
    EmptyStore keys;
    QUV_ASSERT_ERROR(seal(keys, session, "x"), "no key");
}

TEST(NewKey, draws_fresh_bytes)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto first, new_key());
    QUV_ASSERT_OK_AND_ASSIGN(auto second, new_key());
    EXPECT_NE(first, second);
}

} // namespace
} // namespace quv::site::vault::keyed
