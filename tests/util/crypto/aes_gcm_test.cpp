/*
 * Checks AES-256-GCM sealing and opening against published vectors and against messages sealed
 * here. A sealed message is one run of bytes, nonce, then ciphertext, then tag, and both halves of
 * the tests rely on that layout. The vector tests fix the nonce through seal_with_nonce() to get a
 * predictable result, while the SealedMessage tests let seal() supply it. The refusal tests also
 * pin the error texts, which separate a bad size from a message that fails authentication.
 */
#include "util/crypto/aes_gcm.h"

#include <string>

#include <gtest/gtest.h>

#include "support/result_assertions.h"
#include "util/crypto/hex.h"
#include "util/crypto/known_answer.h"

namespace quv::util::crypto {
namespace {

using testing::from_hex;
using testing::one_bit_flips;

// One vector, with all its byte strings in hex. The nonce stands apart from ciphertext_and_tag, so
// tests that need a whole sealed message join the two strings first.
struct GcmCase {
    const char* name;
    const char* key;
    const char* nonce;
    const char* plaintext;
    // Authenticated but not encrypted: it adds nothing to the sealed size and has to be supplied
    // again to open the message.
    const char* associated_data;
    // The tag is the last 16 bytes (32 hex digits). In case 16 a plaintext of 60 bytes gives 60 +
    // 16 = 76 bytes here, as GCM does not pad.
    const char* ciphertext_and_tag;
};

// The AES-256 test cases 13 to 16 of the GCM specification (McGrew and
// Viega), as used by NIST's validation suite.
const GcmCase gcm_cases[] = {
    { "case13_empty", "0000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b" },
    { "case14_one_block", "0000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000000000000", "00000000000000000000000000000000", "",
        "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919" },
    { "case15_four_blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
        "cafebabefacedbaddecaf888",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
        "b16aedf5aa0de6"
        "57ba637b391aafd255",
        "",
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
        "c5f61e6393ba7a"
        "0abcc9f662898015adb094dac5d93471bdec1a502270e3cc6c" },
    { "case16_partial_block_with_associated_data",
        "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
        "b16aedf5aa0de6"
        "57ba637b39",
        "feedfacedeadbeeffeedfacedeadbeefabaddad2",
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
        "c5f61e6393ba7a"
        "0abcc9f66276fc6ece0f4e1768cddf8853bb2d551b" },
};

class GcmVectors : public ::testing::TestWithParam<GcmCase> { };

TEST_P(GcmVectors, SealsToNonceCiphertextAndTag)
{
    const GcmCase& c = GetParam();
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm cipher, Aes256Gcm::create(from_hex(c.key)));
    QUV_ASSERT_OK_AND_ASSIGN(Bytes sealed,
        cipher.seal_with_nonce(from_hex(c.nonce), from_hex(c.plaintext), from_hex(c.associated_data)));
    // The comparison is between strings, so to_hex() has to write lower case as the table does.
    EXPECT_EQ(to_hex(sealed), std::string(c.nonce) + c.ciphertext_and_tag);
}

TEST_P(GcmVectors, OpensThePublishedMessage)
{
    const GcmCase& c = GetParam();
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm cipher, Aes256Gcm::create(from_hex(c.key)));
    // open() gets no separate nonce: it must take it from the front of the message.
    QUV_ASSERT_OK_AND_ASSIGN(Bytes plaintext,
        cipher.open(from_hex(std::string(c.nonce) + c.ciphertext_and_tag), from_hex(c.associated_data)));
    EXPECT_EQ(to_hex(plaintext), c.plaintext);
}

// Every single-bit change anywhere in the message (nonce, ciphertext or tag)
// must be refused rather than yield altered plaintext.
TEST_P(GcmVectors, AnyFlippedBitIsRefused)
{
    // A flip leaves the length as it was, so the refusal has to come from authentication and not
    // from the size check. For case 13 the message is 12 + 16 = 28 bytes, which makes 224
    // single-bit changes.
    const GcmCase& c = GetParam();
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm cipher, Aes256Gcm::create(from_hex(c.key)));
    for (const Bytes& tampered : one_bit_flips(from_hex(std::string(c.nonce) + c.ciphertext_and_tag)))
        QUV_ASSERT_ERROR(
            cipher.open(tampered, from_hex(c.associated_data)), "the data does not open with this key");
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Published, GcmVectors, ::testing::ValuesIn(gcm_cases),
    [](const auto& info) { return std::string(info.param.name); });

class SealedMessage : public ::testing::Test {
protected:
    // 32 equal bytes, the one key length that create() accepts.
    const Bytes key = Bytes(32, 0x42);
    const std::string purpose = "quvskills.site.session.v1";
};

// GCM loses its protection when a nonce repeats under one key, so sealing the same text twice must
// give different messages, and each must still open.
TEST_F(SealedMessage, RoundTripsWithAFreshNonceEachTime)
{
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm cipher, Aes256Gcm::create(key));
    QUV_ASSERT_OK_AND_ASSIGN(Bytes first, cipher.seal("secret", purpose));
    QUV_ASSERT_OK_AND_ASSIGN(Bytes second, cipher.seal("secret", purpose));
    // 12 + 6 + 16 = 34 bytes, where 6 is the length of "secret".
    EXPECT_EQ(first.size(), Aes256Gcm::nonce_size + 6 + Aes256Gcm::tag_size);
    EXPECT_NE(first, second);
    for (const Bytes& message : { first, second }) {
        QUV_ASSERT_OK_AND_ASSIGN(Bytes plaintext, cipher.open(message, purpose));
        EXPECT_EQ(std::string(plaintext.begin(), plaintext.end()), "secret");
    }
}

// Each attempt changes either the associated data or the key and leaves the rest alone. The error
// text is the same for both, so a caller cannot tell from it which one was wrong.
TEST_F(SealedMessage, OtherAssociatedDataOrKeyDoesNotOpen)
{
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm cipher, Aes256Gcm::create(key));
    QUV_ASSERT_OK_AND_ASSIGN(Bytes message, cipher.seal("secret", purpose));
    QUV_ASSERT_ERROR(
        cipher.open(message, "quvskills.reports.install.v1"), "the data does not open with this key");
    QUV_ASSERT_ERROR(cipher.open(message, ""), "the data does not open with this key");
    // This key has a valid length, so create() succeeds and the mismatch shows only in open().
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm other, Aes256Gcm::create(Bytes(32, 0x43)));
    QUV_ASSERT_ERROR(other.open(message, purpose), "the data does not open with this key");
}

TEST_F(SealedMessage, ShortMessagesAreRefusedBeforeDecrypting)
{
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm cipher, Aes256Gcm::create(key));
    // One byte below the minimum of 12 + 16 = 28, so there cannot be both a whole nonce and a
    // whole tag.
    QUV_ASSERT_ERROR(cipher.open(Bytes(27), purpose), "sealed data is too short");
    QUV_ASSERT_ERROR(cipher.open(Bytes {}, purpose), "sealed data is too short");
    // 28 bytes is an empty plaintext with nonce and tag; zeros do not authenticate.
    QUV_ASSERT_ERROR(cipher.open(Bytes(28), purpose), "the data does not open with this key");
    // A genuine message of the minimum size must open, so the size check may refuse only what is
    // below 28.
    QUV_ASSERT_OK_AND_ASSIGN(Bytes empty, cipher.seal("", purpose));
    EXPECT_EQ(empty.size(), 28u);
    QUV_ASSERT_OK_AND_ASSIGN(Bytes opened, cipher.open(empty, purpose));
    EXPECT_TRUE(opened.empty());
}

// Key sizes are tried one byte either side of 32. A wrong key size fails in create(), so no cipher
// exists with one; a wrong nonce size fails only when sealing.
TEST(Aes256Gcm, KeyAndNonceSizesAreChecked)
{
    QUV_ASSERT_ERROR(Aes256Gcm::create(Bytes(31)), "invalid key");
    QUV_ASSERT_ERROR(Aes256Gcm::create(Bytes(33)), "invalid key");
    QUV_ASSERT_ERROR(Aes256Gcm::create(Bytes {}), "invalid key");
    QUV_ASSERT_OK_AND_ASSIGN(Aes256Gcm cipher, Aes256Gcm::create(Bytes(32)));
    // 11 is one byte short. The GCM standard itself allows a 16-byte nonce, but the sealed layout
    // has a fixed 12-byte place for it, so other lengths are refused.
    QUV_ASSERT_ERROR(cipher.seal_with_nonce(Bytes(11), "x", ""), "invalid nonce");
    QUV_ASSERT_ERROR(cipher.seal_with_nonce(Bytes(16), "x", ""), "invalid nonce");
}

} // namespace
} // namespace quv::util::crypto
