/*
 * Checks that base64 encoding gives the expected text, that decoding reverses it, and that the
 * decoder refuses anything but the one canonical spelling. Two tables drive the accepted and
 * refused texts, and a last test covers a run of lengths with random bytes.
 */
#include "util/crypto/base64.h"

#include <string>

#include <gtest/gtest.h>

#include "support/result_assertions.h"
#include "util/crypto/random.h"

namespace quv::util::crypto {
namespace {

struct EncodeCase {
    // A std::string because one case holds NUL bytes, at which a plain C string would end.
    std::string bytes;
    const char* text;
};

// RFC 4648 section 10, and bytes that use "+" and "/".
const EncodeCase encode_cases[] = {
    { "", "" },
    { "f", "Zg==" },
    { "fo", "Zm8=" },
    { "foo", "Zm9v" },
    { "foob", "Zm9vYg==" },
    { "fooba", "Zm9vYmE=" },
    { "foobar", "Zm9vYmFy" },
    { "\xff\xd8\xff", "/9j/" },
    { "\xfb\xef\xbe", "++++" },
    { std::string("\0\0\0\0", 4), "AAAAAA==" },
};

class Base64Encode : public ::testing::TestWithParam<EncodeCase> { };

TEST_P(Base64Encode, EncodesAndDecodesBack)
{
    const EncodeCase& c = GetParam();
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    QUV_ASSERT_OK_AND_ASSIGN(Bytes decoded, base64_decode(c.text));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.bytes);
}

// Without a name function GoogleTest numbers these cases from 0 in table order.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Encode, ::testing::ValuesIn(encode_cases));

struct RejectCase {
    const char* name;
    std::string text;
    const char* error;
};

// The length is judged first: "Zm9v\nYmFy" reports its 9 characters, not the line break at offset
// 4. Offsets count from 0 and name the first bad character, and "=" is accepted only at the end of
// the last group. In "Zh==" the "h" is 33, binary 100001, whose low four bits belong to no byte
// and must be zero; "Zg==" is the valid form.
const RejectCase reject_cases[] = {
    { "missing_padding", "Zg", "invalid base64: length 2 is not a multiple of 4" },
    { "missing_one_pad", "Zm8", "invalid base64: length 3 is not a multiple of 4" },
    { "extra_padding", "Zm9v====", "invalid base64: unexpected character at offset 4" },
    { "three_pads", "Z===", "invalid base64: unexpected character at offset 1" },
    { "padding_in_the_middle", "Zg==Zm8=", "invalid base64: unexpected character at offset 2" },
    { "pad_before_last_symbol", "Zm=v", "invalid base64: unexpected character at offset 2" },
    { "line_break", "Zm9v\nYmFy", "invalid base64: length 9 is not a multiple of 4" },
    { "line_break_at_group_length", "Zm9\nYmFy", "invalid base64: unexpected character at offset 3" },
    { "space", "Zm9v YmE", "invalid base64: unexpected character at offset 4" },
    { "leading_space", " Zm9", "invalid base64: unexpected character at offset 0" },
    { "url_safe_minus", "-_-_", "invalid base64: unexpected character at offset 0" },
    { "url_safe_underscore", "ab_c", "invalid base64: unexpected character at offset 2" },
    { "non_ascii", "Zm9\xc3", "invalid base64: unexpected character at offset 3" },
    { "nul_byte", std::string("Zm\0v", 4), "invalid base64: unexpected character at offset 2" },
    { "non_canonical_two_symbols", "Zh==", "invalid base64: non-zero bits after the last byte" },
    { "non_canonical_three_symbols", "Zm9=", "invalid base64: non-zero bits after the last byte" },
};

class Base64Reject : public ::testing::TestWithParam<RejectCase> { };

TEST_P(Base64Reject, RefusesWithTheReason)
{
    const RejectCase& c = GetParam();
    QUV_ASSERT_ERROR(base64_decode(c.text), c.error);
}

INSTANTIATE_TEST_SUITE_P(Strict, Base64Reject, ::testing::ValuesIn(reject_cases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Base64, RandomBytesOfEveryTailLengthRoundTrip)
{
    // Sizes 0 to 69 meet each remainder of division by 3 many times, and so endings with no, one
    // and two pads.
    for (std::size_t size = 0; size < 70; ++size) {
        QUV_ASSERT_OK_AND_ASSIGN(Bytes bytes, random_bytes(size));
        std::string text = base64_encode(bytes);
        // Dividing before multiplying rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8
        // characters, and 0 bytes give 0.
        EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
        QUV_ASSERT_OK_AND_ASSIGN(Bytes decoded, base64_decode(text));
        EXPECT_EQ(decoded, bytes);
    }
}

} // namespace
} // namespace quv::util::crypto
