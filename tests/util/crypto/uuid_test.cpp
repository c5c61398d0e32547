/*
 * Checks reading, writing and generating UUIDs. One table drives both parsers, the lenient one and
 * the one that takes only the hyphenated form, and each accepted row must come out as the same
 * canonical text. The remaining tests look at the written forms, the byte order, the lack of
 * version checks when parsing, and the fixed digits of generated ids.
 */
#include "util/crypto/uuid.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::util::crypto {
namespace {

// The accepted table rows all spell this one value, which is why a single constant serves as their
// expected output.
constexpr const char* canonical = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// The flags say which parser takes the text: any_form is for parse and hyphenated_only for
// parse_hyphenated.
struct ParseCase {
    const char* name;
    const char* text;
    bool any_form;
    bool hyphenated_only;
};

// Most refused rows are one small change away from an accepted one. The row with the moved hyphen
// still has 36 characters, so checking the length alone would let it through, and the plus sign is
// something a general number reader might accept.
const ParseCase parse_cases[] = {
    { "hyphenated", "67e55044-10b1-426f-9247-bb680e5fe0c8", true, true },
    { "hyphenated_upper_case", "67E55044-10B1-426F-9247-BB680E5FE0C8", true, true },
    { "simple", "67e5504410b1426f9247bb680e5fe0c8", true, false },
    { "simple_mixed_case", "67E5504410b1426F9247bb680e5fe0C8", true, false },
    { "braced", "{67e55044-10b1-426f-9247-bb680e5fe0c8}", true, false },
    { "urn", "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8", true, false },
    { "empty", "", false, false },
    { "hyphen_moved", "67e5504-410b1-426f-9247-bb680e5fe0c8", false, false },
    { "missing_hyphen", "67e5504410b1-426f-9247-bb680e5fe0c8", false, false },
    { "extra_group", "67e55044-10b1-426f-9247-bb680e5fe0c8-00", false, false },
    { "non_hex_digit", "67e55044-10b1-426f-9247-bb680e5fe0cg", false, false },
    { "simple_non_hex_digit", "67e5504410b1426f9247bb680e5fe0cz", false, false },
    { "plus_sign_in_place_of_digit", "67e55044-10b1-426f-9247-+b680e5fe0c8", false, false },
    { "surrounding_space", " 67e55044-10b1-426f-9247-bb680e5fe0c8", false, false },
    { "unclosed_brace", "{67e55044-10b1-426f-9247-bb680e5fe0c8", false, false },
    { "braced_simple", "{67e5504410b1426f9247bb680e5fe0c8}", false, false },
    { "urn_of_simple", "urn:uuid:67e5504410b1426f9247bb680e5fe0c8", false, false },
    { "urn_without_prefix_word", "uuid:67e55044-10b1-426f-9247-bb680e5fe0c8", false, false },
    { "too_short", "67e55044-10b1-426f-9247-bb680e5fe0c", false, false },
};

class UuidParse : public ::testing::TestWithParam<ParseCase> { };

// Both parsers see each row, so a form that only the lenient one takes is also proved to be
// refused by the strict one.
TEST_P(UuidParse, AcceptsTheStandardFormsOnly)
{
    const ParseCase& c = GetParam();
    auto any = Uuid::parse(c.text);
    auto hyphenated = Uuid::parse_hyphenated(c.text);
    if (c.any_form) {
        QUV_ASSERT_OK(any);
        EXPECT_EQ(any->hyphenated(), canonical);
    } else {
        QUV_ASSERT_ERROR(any, "invalid UUID");
    }
    if (c.hyphenated_only) {
        QUV_ASSERT_OK(hyphenated);
        EXPECT_EQ(hyphenated->hyphenated(), canonical);
    } else {
        QUV_ASSERT_ERROR(hyphenated, "invalid UUID");
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, UuidParse, ::testing::ValuesIn(parse_cases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Uuid, WritesLowerCaseHyphenatedAndSimpleForms)
{
    Uuid uuid = QUV_MUST(Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8"));
    EXPECT_EQ(uuid.hyphenated(), canonical);
    EXPECT_EQ(uuid.simple(), "67e5504410b1426f9247bb680e5fe0c8");
    // Octets follow the written order: the first pair of digits, 67, is octet 0 and the last, c8,
    // is octet 15.
    EXPECT_EQ(uuid.octets()[0], 0x67);
    EXPECT_EQ(uuid.octets()[15], 0xc8);
}

TEST(Uuid, VersionAndVariantDigitsAreNotChecked)
{
    // Neither text has a valid version 4 layout, so a parser that checked those digits would
    // refuse them.
    QUV_ASSERT_OK(Uuid::parse("00000000-0000-0000-0000-000000000000"));
    QUV_ASSERT_OK(Uuid::parse_hyphenated("ffffffff-ffff-ffff-ffff-ffffffffffff"));
}

TEST(Uuid, GeneratedIdsAreVersion4AndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        QUV_ASSERT_OK_AND_ASSIGN(Uuid uuid, Uuid::generate_v4());
        std::string text = uuid.hyphenated();
        // This has to stop the test on failure, because the lines below index into the text.
        ASSERT_EQ(text.size(), 36u);
        // With groups of 8, 4, 4, 4 and 12 digits, index 14 is the first digit of the third group,
        // which holds the version.
        EXPECT_EQ(text[14], '4') << text;
        // Index 19 opens the fourth group. The variant fixes its top two bits to 10, which leaves
        // 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        QUV_ASSERT_OK_AND_ASSIGN(Uuid reparsed, Uuid::parse(text));
        EXPECT_EQ(reparsed, uuid);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace
} // namespace quv::util::crypto
