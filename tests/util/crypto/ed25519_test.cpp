/*
 * Checks Ed25519 signature verification against published vectors and against damaged forms of
 * them. Each row holds a key, a message and a signature in hex, which from_hex turns into bytes
 * before ed25519_verify sees them. The tests also fix the error texts: input of the right size
 * that fails to verify gives one message, while a key or signature of the wrong size is named as
 * invalid.
 */
#include "util/crypto/ed25519.h"

#include <string>

#include <gtest/gtest.h>

#include "support/result_assertions.h"
#include "util/crypto/known_answer.h"

namespace quv::util::crypto {
namespace {

using testing::from_hex;
using testing::one_bit_flips;

// All three values are lower-case hex with an even number of digits, because from_hex decodes only
// 0-9 and a-f and expects whole bytes.
struct Ed25519Case {
    const char* name;
    const char* public_key;
    const char* message;
    const char* signature;
};

// RFC 8032 section 7.1, tests 1 to 3.
const Ed25519Case ed25519_cases[] = {
    { "rfc8032_test1_empty", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46b"
        "d25bf5f0595bbe"
        "24655141438e7a100b" },
    { "rfc8032_test2_one_byte", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
        "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c"
        "387b2eaeb4302a"
        "eeb00d291612bb0c00" },
    { "rfc8032_test3_two_bytes", "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
        "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc659"
        "4a7c15e9716ed2"
        "8dc027beceea1ec40a" },
};

class Ed25519Vectors : public ::testing::TestWithParam<Ed25519Case> { };

TEST_P(Ed25519Vectors, AcceptsThePublishedSignature)
{
    const Ed25519Case& c = GetParam();
    QUV_ASSERT_OK(ed25519_verify(from_hex(c.public_key), from_hex(c.message), from_hex(c.signature)));
}

// A 64-byte signature yields 512 altered copies. Some flips spoil the encoding of the signature
// rather than just its value, yet they too must end in the same mismatch error.
TEST_P(Ed25519Vectors, RefusesAnyFlippedBitOfSignatureOrMessage)
{
    const Ed25519Case& c = GetParam();
    Bytes key = from_hex(c.public_key);
    Bytes message = from_hex(c.message);
    Bytes signature = from_hex(c.signature);
    for (const Bytes& tampered : one_bit_flips(signature))
        QUV_ASSERT_ERROR(ed25519_verify(key, message, tampered), "the Ed25519 signature does not match");
    // The messages are 0, 1 and 2 bytes long, giving 0, 8 and 16 copies, so for the empty message
    // this loop checks nothing.
    for (const Bytes& tampered : one_bit_flips(message))
        QUV_ASSERT_ERROR(ed25519_verify(key, tampered, signature), "the Ed25519 signature does not match");
    // An appended zero byte changes the length but no existing byte, and it is the one message
    // change that the empty row gets.
    message.push_back(0);
    QUV_ASSERT_ERROR(ed25519_verify(key, message, signature), "the Ed25519 signature does not match");
}

INSTANTIATE_TEST_SUITE_P(Published, Ed25519Vectors, ::testing::ValuesIn(ed25519_cases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ed25519Verify, SignatureOfAnotherKeyDoesNotMatch)
{
    const Ed25519Case& first = ed25519_cases[0];
    const Ed25519Case& second = ed25519_cases[1];
    // Key, message and signature are each well formed here, so the failure must be a mismatch and
    // not a size error.
    QUV_ASSERT_ERROR(
        ed25519_verify(from_hex(second.public_key), from_hex(first.message), from_hex(first.signature)),
        "the Ed25519 signature does not match");
}

TEST(Ed25519Verify, WrongSizesAreReportedAsSuch)
{
    const Ed25519Case& c = ed25519_cases[0];
    Bytes key = from_hex(c.public_key);
    Bytes signature = from_hex(c.signature);
    // One byte below and one above the 32-byte key size, next to a valid signature, so only the
    // key can be at fault.
    QUV_ASSERT_ERROR(ed25519_verify(Bytes(31), "", signature), "invalid Ed25519 public key");
    QUV_ASSERT_ERROR(ed25519_verify(Bytes(33), "", signature), "invalid Ed25519 public key");
    QUV_ASSERT_ERROR(ed25519_verify(key, "", Bytes(63)), "invalid Ed25519 signature");
    QUV_ASSERT_ERROR(ed25519_verify(key, "", Bytes {}), "invalid Ed25519 signature");
}

} // namespace
} // namespace quv::util::crypto
