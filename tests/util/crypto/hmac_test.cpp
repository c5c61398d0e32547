/*
 * Checks HMAC-SHA-256 against published results and at the edges of its key handling. The table
 * rows go through a single parameterized test that compares hex text. The tests after it pin down
 * when a key is hashed first and that a key without storage counts as the empty key.
 */
#include "util/crypto/hmac.h"

#include <string>

#include <gtest/gtest.h>

#include "util/crypto/hex.h"

namespace quv::util::crypto {
namespace {

// Key and message are std::string because many rows hold raw bytes instead of text. A row written
// as a plain literal ends at its first zero byte, so a key or message containing one needs an
// explicit length.
struct HmacCase {
    const char* name;
    std::string key;
    std::string message;
    const char* expected;
};

// RFC 4231 test cases 1 to 4, 6 and 7 (case 5 only truncates case-5 output,
// which is given here whole), then the empty key.
const HmacCase hmac_cases[] = {
    { "rfc4231_1", std::string(20, '\x0b'), "Hi There",
        "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
    { "rfc4231_2", "Jefe", "what do ya want for nothing?",
        "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
    { "rfc4231_3", std::string(20, '\xaa'), std::string(50, '\xdd'),
        "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe" },
    { "rfc4231_4",
        "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18"
        "\x19",
        std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b" },
    { "rfc4231_5", std::string(20, '\x0c'), "Test With Truncation",
        "a3b6167473100ee06e0c796c2955552bfa6f7c0a6a8aef8b93f860aab0cd20c5" },
    { "rfc4231_6_key_longer_than_block", std::string(131, '\xaa'),
        "Test Using Larger Than Block-Size Key - Hash Key First",
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
    { "rfc4231_7_key_and_data_longer_than_block", std::string(131, '\xaa'),
        "This is a test using a larger than block-size key and a larger than block-size data. The key "
        "needs to be "
        "hashed before being used by the HMAC algorithm.",
        "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2" },
    { "empty_key_and_message", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad" },
    { "empty_key", "", "msg", "5f576a8d68fe4fb7eb823227246353c0870c3b0e878997341db1226b4bd88d61" },
};

class HmacVectors : public ::testing::TestWithParam<HmacCase> { };

TEST_P(HmacVectors, MatchesPublishedMac)
{
    const HmacCase& c = GetParam();
    EXPECT_EQ(to_hex(hmac_sha256(c.key, c.message)), c.expected);
}

// Row names end up in the test names, which allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Published, HmacVectors, ::testing::ValuesIn(hmac_cases),
    [](const auto& info) { return std::string(info.param.name); });

// Only a key longer than the 64-byte block is replaced by its digest.
TEST(HmacSha256, KeyIsHashedOnlyWhenLongerThanTheBlock)
{
    std::string long_key(65, 'k');
    // At 65 bytes the key is one over the block, so passing its digest as the key must give the
    // same MAC.
    EXPECT_EQ(hmac_sha256(long_key, "m"), hmac_sha256(sha256(long_key), "m"));
    std::string block_key(64, 'k');
    // At exactly 64 bytes the key is used as it stands. Its 32-byte digest would be padded with
    // zeros to a different block, so the two MACs must differ; a limit tested with "at least"
    // instead of "more than" would fail here.
    EXPECT_NE(hmac_sha256(block_key, "m"), hmac_sha256(sha256(block_key), "m"));
}

// An empty byte container has no storage at all, unlike an empty string.
TEST(HmacSha256, EmptyKeyWithoutStorageIsTheEmptyKey)
{
    // The expected value is that of the "empty_key" row, which reaches the function as an empty
    // string instead.
    EXPECT_EQ(to_hex(hmac_sha256(Bytes {}, "msg")),
        "5f576a8d68fe4fb7eb823227246353c0870c3b0e878997341db1226b4bd88d61");
}

} // namespace
} // namespace quv::util::crypto
