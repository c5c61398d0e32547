#include "support/test_paths.h"
#include "unicode_classes.h"
#include "util/text/classes.h"

#include <gtest/gtest.h>

#include <ios>

namespace quv::util::text::classes {
namespace {

// The committed table is what the generator writes from this build's ICU; an
// ICU upgrade fails here until the table is written again, so the page never
// reads another version than the host.
TEST(UnicodeClassesTable, is_what_the_generator_writes)
{
    EXPECT_EQ(
        quv::testing::read_source_file("data/unicode-classes.json"), quv::tools::unicode_classes_json());
}

TEST(UnicodeClassesTable, sorts_characters_by_their_ranges)
{
    EXPECT_TRUE(is_assigned(U'a'));
    EXPECT_FALSE(is_assigned(char32_t(0x0378)));
    EXPECT_FALSE(is_assigned(char32_t(0xD800)));
    EXPECT_TRUE(is_ignorable(char32_t(0x200C)));
    EXPECT_TRUE(is_ignorable(char32_t(0xE0100)));
    EXPECT_FALSE(is_ignorable(U' '));
    EXPECT_TRUE(is_white_space(U'\n'));
    EXPECT_FALSE(is_space_separator(U'\n'));
    EXPECT_TRUE(is_space_separator(char32_t(0x3000)));
    EXPECT_TRUE(is_dash(U'-'));
    EXPECT_FALSE(is_dash(char32_t(0x2212)));
    EXPECT_EQ(digit_value(U'7'), 7);
    EXPECT_EQ(digit_value(char32_t(0x1D7D7)), 9);
    EXPECT_EQ(digit_value(char32_t(0x1D7EC)), 0);
    EXPECT_EQ(digit_value(U'a'), std::nullopt);
    EXPECT_EQ(digit_value(char32_t(0x2167)), std::nullopt);
}

TEST(UnicodeClassesTable, reads_letters_and_numbers_as_alphanumeric)
{
    for (char32_t c : { U'a', U'Z', U'ş', U'中', U'7', U'\u0663', U'\u2167', U'\u00BD' })
        EXPECT_TRUE(is_alphanumeric(c)) << std::hex << unsigned(c);
    for (char32_t c : { U'-', U' ', U'_', U'\U0001F600', U'\U00010D50' })
        EXPECT_FALSE(is_alphanumeric(c)) << std::hex << unsigned(c);
}

TEST(UnicodeClassesTable, normalises_only_assigned_characters)
{
    EXPECT_EQ(nfkc("\uFB01 \u2460"), "fi 1");
    EXPECT_EQ(nfkc("e\u0301"), "\u00E9");
    EXPECT_EQ(nfkc("a\U00010D40b"), "a\U00010D40b");
}

} // namespace
} // namespace quv::util::text::classes
