/*
 * Checks the helpers that lower, trim, split and classify text. Most checks are table-driven: a
 * struct holds an input with its expected results, a fixture carries one such row, and the table
 * runs the test once per row. The lowering table feeds two tests, so the copying and the in-place
 * function must agree on the same rows. ASCII lowering is instead tried with every non-zero byte
 * value at each place of a short text.
 */
#include "util/text/unicode.h"

#include <gtest/gtest.h>

namespace quv::util::text {
namespace {

// The name becomes part of the generated test's name, so it must be unique in the table and hold
// only letters, digits and underscores. The views point into string literals, which outlive the
// tests.
struct LowerCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

class ToLower : public ::testing::TestWithParam<LowerCase> { };

TEST_P(ToLower, UsesTheRootLocale)
{
    EXPECT_EQ(to_lower(GetParam().text), GetParam().expected);
}

// The root locale means no Turkish rule: "I" gives a dotted "i", and "İ" gives "i" followed by the
// combining dot U+0307. A capital sigma depends on its place, "ς" at the end of a word and "σ"
// inside one. The invalid text is written as two literals because "B" is a hex digit and would
// otherwise be read as part of the \xFF escape.
INSTANTIATE_TEST_SUITE_P(Table, ToLower,
    ::testing::Values(LowerCase { "ascii", "Hello World", "hello world" },
        LowerCase { "email", "Ada@Example.COM", "ada@example.com" },
        LowerCase { "dotted_capital_i", "İstanbul", "i\u0307stanbul" },
        LowerCase { "dotless_i_unchanged", "ı", "ı" }, LowerCase { "capital_i_no_turkish_rule", "I", "i" },
        LowerCase { "final_sigma", "ΟΔΟΣ", "οδος" }, LowerCase { "sigma_inside_word", "ΣΑ", "σα" },
        LowerCase { "german", "STRASSE ÄÖÜ", "strasse äöü" }, LowerCase { "cyrillic", "ПРИВЕТ", "привет" },
        LowerCase { "astral_deseret", "\U00010400", "\U00010428" },
        LowerCase { "invalid_bytes",
            "A\xFF"
            "B",
            "a\uFFFDb" },
        LowerCase { "empty", "", "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToAsciiLower, TouchesOnlyAsciiLetters)
{
    EXPECT_EQ(to_ascii_lower("AbC-İ-Z9"), "abc-İ-z9");
    // The characters "@", "[", "`" and "{" stand directly before and after the two letter ranges,
    // so a bound that is off by one shows here.
    EXPECT_EQ(to_ascii_lower("ABCDEFGHİJKLMNOPQRSTUVWXYZ@[`{"), "abcdefghİjklmnopqrstuvwxyz@[`{");
}

// Long texts are lowered and checked several bytes at a time: every byte
// value, at every place in a word and in the tail after the last word.
TEST(AsciiLowering, TreatsEveryByteAloneWhereverItStands)
{
    for (int value = 1; value < 256; ++value) {
        char byte = static_cast<char>(value);
        char lowered = value >= 'A' && value <= 'Z' ? static_cast<char>(value + 32) : byte;
        // Nineteen bytes make two groups of eight and a tail of three, so the byte under test
        // visits both groups and the tail.
        for (std::size_t place = 0; place < 19; ++place) {
            std::string text(19, 'Q');
            text[place] = byte;
            std::string expected(19, 'q');
            expected[place] = lowered;
            SCOPED_TRACE(::testing::Message() << "byte " << value << " at " << place);
            EXPECT_EQ(to_ascii_lower(text), expected);
            EXPECT_EQ(is_ascii(text), value < 0x80);
            // Above ASCII the two functions differ: to_ascii_lower keeps a stray high byte, while
            // the full lowering turns it into U+FFFD, as the invalid_bytes row shows.
            if (value < 0x80) {
                std::string lowered_in_place = text;
                lower_in_place(lowered_in_place);
                EXPECT_EQ(lowered_in_place, expected);
            }
        }
    }
}

// The text can grow while it is lowered: "İ" takes two bytes, and "i" with its combining dot takes
// three.
TEST_P(ToLower, LowersInPlaceAlike)
{
    std::string text(GetParam().text);
    lower_in_place(text);
    EXPECT_EQ(text, GetParam().expected);
}

TEST(WhiteSpace, MatchesTheUnicodeProperty)
{
    for (char32_t c : { U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
             U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000' })
        EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    // The zero width space U+200B and the byte order mark U+FEFF do not have the White_Space
    // property, nor do the control characters U+001C and U+001F.
    for (char32_t c : { U'a', U'\u200B', U'\uFEFF', U'\u180E', U'\u0000', U'_', U'\u0008', U'\u001C', U'\u001F',
             U'\u007F' })
        EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
}

struct TrimCase {
    std::string_view text;
    std::string_view both;
    std::string_view start;
    std::string_view end;
};

class Trim : public ::testing::TestWithParam<TrimCase> { };

TEST_P(Trim, RemovesWhiteSpaceAtTheEndsOnly)
{
    EXPECT_EQ(trim(GetParam().text), GetParam().both);
    EXPECT_EQ(trim_start(GetParam().text), GetParam().start);
    EXPECT_EQ(trim_end(GetParam().text), GetParam().end);
}

// Trimming works on whole characters and leaves broken bytes in place. The lone \xC2 is also the
// first byte of U+00A0, yet it must stay, and so must \xE2\x80, which begins U+2028. In the row
// with "x", the end loses a newline, U+2028, a space and U+3000 in turn, so ASCII and other white
// space may alternate.
INSTANTIATE_TEST_SUITE_P(Table, Trim,
    ::testing::Values(TrimCase { "  a b  ", "a b", "a b  ", "  a b" }, TrimCase { "", "", "", "" },
        TrimCase { " \t\n ", "", "", "" },
        TrimCase { "\u3000\u00A0x\u2029", "x", "x\u2029", "\u3000\u00A0x" },
        TrimCase { "\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B" },
        TrimCase { " \xFF ", "\xFF", "\xFF ", " \xFF" },
        // A cut sequence before trailing ASCII, and white space that is not
        // ASCII behind ASCII white space.
        TrimCase { "\xE2\x80 \t", "\xE2\x80", "\xE2\x80 \t", "\xE2\x80" },
        TrimCase { "x\u3000 \u2028\n", "x", "x\u3000 \u2028\n", "x" },
        TrimCase { "\u00A0 \xC2", "\xC2", "\xC2", "\u00A0 \xC2" }));

TEST(ContainsWhiteSpace, FindsAnyWhiteSpaceCharacter)
{
    EXPECT_TRUE(contains_white_space("a\u00A0b"));
    EXPECT_TRUE(contains_white_space("a b"));
    EXPECT_FALSE(contains_white_space("a\u200Bb"));
    EXPECT_FALSE(contains_white_space(""));
}

TEST(SplitWhiteSpace, DropsEmptyWords)
{
    using Words = std::vector<std::string_view>;
    // The no-break space separates words too, so "pkg" and "@1" come out apart.
    EXPECT_EQ(split_white_space("  npx  -y\tpkg\u00A0@1 "), (Words { "npx", "-y", "pkg", "@1" }));
    EXPECT_EQ(split_white_space("one"), (Words { "one" }));
    // White space alone gives an empty list, not a list with one empty word.
    EXPECT_EQ(split_white_space(" \u3000 "), Words {});
    EXPECT_EQ(split_white_space(""), Words {});
}

struct CharacterCase {
    char32_t code_point;
    bool alphabetic;
    bool numeric;
};

class Classes : public ::testing::TestWithParam<CharacterCase> { };

TEST_P(Classes, FollowUnicodeProperties)
{
    const CharacterCase& c = GetParam();
    EXPECT_EQ(is_alphabetic(c.code_point), c.alphabetic);
    EXPECT_EQ(is_numeric(c.code_point), c.numeric);
    // Alphanumeric must equal the other two answers joined by "or". A character may be both, as
    // U+2167 is, so the classes do not exclude each other.
    EXPECT_EQ(is_alphanumeric(c.code_point), c.alphabetic || c.numeric);
}

INSTANTIATE_TEST_SUITE_P(Table, Classes,
    ::testing::Values(CharacterCase { U'a', true, false }, CharacterCase { U'Z', true, false },
        CharacterCase { U'ş', true, false }, CharacterCase { U'中', true, false },
        CharacterCase { U'7', false, true }, CharacterCase { U'\u0663', false, true }, // Arabic-Indic three
        CharacterCase { U'\u2167', true, true }, // Roman numeral eight: a letter number
        CharacterCase { U'\u00BD', false, true }, // one half
        CharacterCase { U'-', false, false }, CharacterCase { U' ', false, false },
        CharacterCase { U'_', false, false }, CharacterCase { U'\U0001F600', false, false }));

} // namespace
} // namespace quv::util::text
