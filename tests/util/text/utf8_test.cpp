/*
 * Checks how UTF-8 is repaired, validated, counted, cut, encoded and decoded, with emphasis on
 * broken input. Tables of small structs drive the parameterised tests, one row per run. A separate
 * exhaustive test compares is_valid_utf8 with a loop over decode_at, so the two cannot drift apart
 * unnoticed. Where characters are counted, a broken sequence counts as one.
 */
#include "util/text/utf8.h"

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::util::text {
namespace {

struct LossyCase {
    const char* name;
    std::string_view bytes;
    std::string_view expected;
};

class LossyUtf8 : public ::testing::TestWithParam<LossyCase> { };

TEST_P(LossyUtf8, ReplacesEachMaximalBadSubpartOnce)
{
    EXPECT_EQ(lossy_utf8(GetParam().bytes), GetParam().expected);
}

using namespace std::string_view_literals;

// One replacement stands for the longest prefix that could still have become a character. \xE2\x82
// is such a prefix and gives one U+FFFD. \xE0\x80 is not, since \xE0 needs a second byte from \xA0
// up, so each byte is replaced alone; surrogates and values above U+10FFFF fail at the second byte
// in the same way. The sv suffix keeps the text after an embedded NUL.
INSTANTIATE_TEST_SUITE_P(Table, LossyUtf8,
    ::testing::Values(LossyCase { "ascii", "plain text", "plain text" },
        LossyCase { "valid_multibyte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "é€😀" },
        LossyCase { "embedded_nul", "a\0b"sv, "a\0b"sv },
        LossyCase { "lone_continuation", "a\x80z", "a\uFFFDz" },
        LossyCase { "two_continuations", "\x80\xBF", "\uFFFD\uFFFD" },
        LossyCase { "truncated_three_byte_at_end", "x\xE2\x82", "x\uFFFD" },
        LossyCase { "truncated_three_byte_then_ascii", "\xE2\x82z", "\uFFFDz" },
        LossyCase { "truncated_four_byte", "\xF0\x9F\x98!", "\uFFFD!" },
        LossyCase { "overlong_two_byte", "\xC0\x80", "\uFFFD\uFFFD" },
        LossyCase { "overlong_three_byte", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD" },
        LossyCase { "surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD" },
        LossyCase { "above_max", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD" },
        LossyCase { "invalid_lead_f5", "\xF5\x80", "\uFFFD\uFFFD" },
        LossyCase { "lead_ff", "\xFF", "\uFFFD" },
        LossyCase { "largest_scalar", "\xF4\x8F\xBF\xBF", "\U0010FFFF" },
        LossyCase { "lead_followed_by_lead", "\xC3\xC3\xA9", "\uFFFDé" },
        LossyCase { "bad_bytes_between_long_ascii_runs", "abcdefghij\x80klmnopqrstuvwxyz\xE2\x82",
            "abcdefghij\uFFFDklmnopqrstuvwxyz\uFFFD" },
        LossyCase { "multibyte_after_a_word_of_ascii", "12345678\xC3\xA9", "12345678é" }),
    [](const auto& info) { return std::string(info.param.name); });

struct ValidateCase {
    std::string_view bytes;
    std::string_view error; // empty when valid
};

class ValidateUtf8 : public ::testing::TestWithParam<ValidateCase> { };

TEST_P(ValidateUtf8, NamesTheFirstBadSequence)
{
    const ValidateCase& c = GetParam();
    if (c.error.empty()) {
        QUV_ASSERT_OK(validate_utf8(c.bytes));
        EXPECT_TRUE(is_valid_utf8(c.bytes));
    } else {
        QUV_ASSERT_ERROR(validate_utf8(c.bytes), std::string(c.error));
        EXPECT_FALSE(is_valid_utf8(c.bytes));
    }
}

// Running out of bytes differs from meeting a wrong one. "ab\xE2\x82" could still be completed, so
// it is incomplete, while a "z" after it makes the two bytes from index 2 invalid. \xE0\x80 also
// ends the text, but \x80 can never follow \xE0, so it is invalid with a length of 1.
INSTANTIATE_TEST_SUITE_P(Table, ValidateUtf8,
    ::testing::Values(ValidateCase { "", "" }, ValidateCase { "h\xC3\xA9llo", "" },
        ValidateCase { "abc\xFF", "invalid utf-8 sequence of 1 bytes from index 3" },
        ValidateCase { "ab\xE2\x82z", "invalid utf-8 sequence of 2 bytes from index 2" },
        ValidateCase { "ab\xE2\x82", "incomplete utf-8 byte sequence from index 2" },
        ValidateCase { "\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 0" },
        ValidateCase { "\xE0\x80", "invalid utf-8 sequence of 1 bytes from index 0" },
        ValidateCase { "ok\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 2" },
        ValidateCase { "0123456789abcdef\xC3", "incomplete utf-8 byte sequence from index 16" }));

// Valid exactly when the decoder reads every character as valid: the check
// that takes many bytes at once agrees with it on every lead byte followed by
// every second byte and a spread of later ones, whether the sequence stands
// alone or deep in a long text, where the check works in whole blocks.
TEST(IsValidUtf8, AgreesWithTheDecoder)
{
    // The slow reference: it steps through the text one character at a time and stops at the first
    // bad one. It relies on decode_at giving a length above zero, or the loop would not end.
    auto decodes = [](std::string_view bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            auto decoded = decode_at(bytes, at);
            if (!decoded.valid)
                return false;
            at += decoded.length;
        }
        return true;
    };
    // These are an ASCII byte, the lowest and highest continuation bytes, and a lead byte, so both
    // valid and broken endings occur.
    const unsigned char later[] = { 0x41, 0x80, 0xBF, 0xC3 };
    // Seventy is not a multiple of 8, 16, 32 or 64, so the sequence starts inside a block of such
    // a size, not at its edge.
    const std::string padding(70, 'x');
    std::size_t mismatches = 0;
    for (unsigned first = 0x80; first <= 0xFF; ++first) {
        for (unsigned second = 0; second <= 0xFF; ++second) {
            for (auto third : later) {
                for (auto fourth : later) {
                    std::string sequence { char(first), char(second), char(third), char(fourth) };
                    // Shorter lengths cut the sequence off, which puts truncated characters at the
                    // end of the text and, in the last variant, directly before ASCII.
                    for (std::size_t length = 2; length <= 4; ++length) {
                        auto bytes = sequence.substr(0, length);
                        for (const auto& text : { bytes, padding + bytes, padding + bytes + padding }) {
                            // The loops make about 4.7 million comparisons, so only the first five
                            // mismatches are printed. The count goes up only when the answers
                            // differ, and the check after the loops still sees the full total.
                            if (is_valid_utf8(text) != decodes(text) && ++mismatches <= 5)
                                ADD_FAILURE() << "disagree on " << ::testing::PrintToString(text);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

struct LengthCase {
    std::string_view text;
    std::size_t code_points;
    std::size_t utf16_units;
};

class Lengths : public ::testing::TestWithParam<LengthCase> { };

TEST_P(Lengths, CountCharactersAndUtf16Units)
{
    EXPECT_EQ(code_point_count(GetParam().text), GetParam().code_points);
    EXPECT_EQ(utf16_length(GetParam().text), GetParam().utf16_units);
}

// A character above U+FFFF takes a surrogate pair, so "😀x" is 2 code points but 2 + 1 = 3 units.
// The cut sequence in "a\xE2\x82" counts as one character and one unit, just as its single U+FFFD
// would.
INSTANTIATE_TEST_SUITE_P(Table, Lengths,
    ::testing::Values(LengthCase { "", 0, 0 }, LengthCase { "abc", 3, 3 }, LengthCase { "çağ", 3, 3 },
        LengthCase { "€", 1, 1 }, LengthCase { "😀x", 2, 3 }, LengthCase { "𝄞𝄞", 2, 4 },
        LengthCase { "a\xE2\x82", 2, 2 }, LengthCase { "\xF0\x9F\x98", 1, 1 }));

// A limit in UTF-16 units is neither a character nor a byte limit: 300 emoji at two units each and
// 600 accented letters at one unit each both reach 600, though the letters take 1200 bytes.
TEST(Utf16Length, AdmitsHalfAsManyAstralCharactersAsAccentedOnes)
{
    std::string astral;
    std::string accented;
    for (int i = 0; i < 300; ++i)
        astral += "😀";
    for (int i = 0; i < 600; ++i)
        accented += "é";
    EXPECT_EQ(utf16_length(astral), 600u);
    EXPECT_EQ(utf16_length(accented), 600u);
    EXPECT_EQ(accented.size(), 1200u);
}

struct CutCase {
    std::string_view text;
    std::size_t count;
    std::string_view expected;
};

class FirstCodePoints : public ::testing::TestWithParam<CutCase> { };

TEST_P(FirstCodePoints, NeverSplitsACharacter)
{
    EXPECT_EQ(first_code_points(GetParam().text, GetParam().count), GetParam().expected);
}

// A count beyond the end returns the whole text. A bad byte uses up one of the count but is
// returned unchanged, so two characters of "a\xFF\xFEb" are "a\xFF".
INSTANTIATE_TEST_SUITE_P(Table, FirstCodePoints,
    ::testing::Values(CutCase { "abcdef", 3, "abc" }, CutCase { "ab", 5, "ab" }, CutCase { "", 2, "" },
        CutCase { "çğüş", 2, "çğ" }, CutCase { "😀😁😂", 2, "😀😁" }, CutCase { "abc", 0, "" },
        CutCase { "a\xFF\xFE"
                  "b",
            2, "a\xFF" }));

// The four characters take one, two, three and four bytes, and each call must add to the string
// without touching what is already there.
TEST(AppendUtf8, EncodesEveryWidth)
{
    std::string out;
    for (char32_t c : { U'A', U'\u00E9', U'\u20AC', U'\U0001F600' })
        append_utf8(out, c);
    EXPECT_EQ(out, "Aé€😀");
}

TEST(DecodeAt, ReportsLengthAndValidity)
{
    std::string_view text = "\xC3\xA9\x80";
    Decoded first = decode_at(text, 0);
    EXPECT_EQ(first.code_point, U'\u00E9');
    EXPECT_EQ(first.length, 2u);
    EXPECT_TRUE(first.valid);
    // Position 2 is where the first character's length leads. The stray \x80 there still has a
    // length of 1, which lets a caller step past it.
    Decoded second = decode_at(text, 2);
    EXPECT_EQ(second.code_point, replacement_character);
    EXPECT_EQ(second.length, 1u);
    EXPECT_FALSE(second.valid);
}

} // namespace
} // namespace quv::util::text
