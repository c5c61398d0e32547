/*
 * Checks percent-encoding and decoding for URLs and forms. Tables fix which bytes each encoder and
 * each encode set leaves alone, and what the decoders do with malformed escapes. The decoder for
 * whole characters also gets a shared fixture and very long chains of nested escapes. Form
 * encoding and form parsing are finally run against each other.
 */
#include "support/test_paths.h"
#include "util/url/percent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quv::util::url {
namespace {

struct EncodeCase {
    std::string_view text;
    std::string_view urlencoded;
    std::string_view form_encoded;
};

class Encoders : public ::testing::TestWithParam<EncodeCase> { };

TEST_P(Encoders, KeepOnlyTheirSafeBytes)
{
    EXPECT_EQ(urlencode(GetParam().text), GetParam().urlencoded);
    EXPECT_EQ(form_encode(GetParam().text), GetParam().form_encoded);
}

// The two encoders differ in three places: a space is "%20" or "+", "~" is kept only by urlencode,
// and "*" only by form_encode. Both escape a literal "+", so it cannot be mistaken for an encoded
// space. The explicit length 2 keeps the NUL byte in the text.
INSTANTIATE_TEST_SUITE_P(Table, Encoders,
    ::testing::Values(EncodeCase { "", "", "" }, EncodeCase { "AZaz09", "AZaz09", "AZaz09" },
        EncodeCase { "-._~", "-._~", "-._%7E" }, EncodeCase { "*", "%2A", "*" },
        EncodeCase { "a b", "a%20b", "a+b" }, EncodeCase { "a&b=c", "a%26b%3Dc", "a%26b%3Dc" },
        EncodeCase { "é", "%C3%A9", "%C3%A9" }, EncodeCase { "a+b", "a%2Bb", "a%2Bb" },
        EncodeCase { "x,y", "x%2Cy", "x%2Cy" }, EncodeCase { "100%", "100%25", "100%25" },
        EncodeCase { "!'()", "%21%27%28%29", "%21%27%28%29" },
        EncodeCase { "/?#[]@", "%2F%3F%23%5B%5D%40", "%2F%3F%23%5B%5D%40" },
        EncodeCase { std::string_view("\0\x7f", 2), "%00%7F", "%00%7F" },
        EncodeCase { "😀", "%F0%9F%98%80", "%F0%9F%98%80" }));

struct SetCase {
    EncodeSet set;
    std::string_view encoded; // how " \"#'<>?`{}/:;=@[\\]^|$%&+,!()~*" comes out
};

class Sets : public ::testing::TestWithParam<SetCase> { };

// The input ends with a control byte and the two bytes of "é", which every set in the table must
// escape.
TEST_P(Sets, GrowFromControlToForm)
{
    EXPECT_EQ(
        percent_encode(" \"#'<>?`{}/:;=@[\\]^|$%&+,!()~*\x01\xC3\xA9", GetParam().set), GetParam().encoded);
}

// The sets do not simply contain one another: Query escapes "#", which Fragment keeps, but keeps
// "`", which Fragment escapes. Path keeps "%", so escapes already present are not encoded twice,
// while PathSegment escapes "%", "/" and "\" to keep the text within one segment. Form gives "%20"
// for a space here; the "+" comes from form_encode.
INSTANTIATE_TEST_SUITE_P(Table, Sets,
    ::testing::Values(SetCase { EncodeSet::C0Control, " \"#'<>?`{}/:;=@[\\]^|$%&+,!()~*%01%C3%A9" },
        SetCase { EncodeSet::Fragment, "%20%22#'%3C%3E?%60{}/:;=@[\\]^|$%&+,!()~*%01%C3%A9" },
        SetCase { EncodeSet::Query, "%20%22%23'%3C%3E?`{}/:;=@[\\]^|$%&+,!()~*%01%C3%A9" },
        SetCase { EncodeSet::SpecialQuery, "%20%22%23%27%3C%3E?`{}/:;=@[\\]^|$%&+,!()~*%01%C3%A9" },
        SetCase { EncodeSet::Path, "%20%22%23'%3C%3E%3F%60%7B%7D/:;=@[\\]^|$%&+,!()~*%01%C3%A9" },
        SetCase { EncodeSet::PathSegment, "%20%22%23'%3C%3E%3F%60%7B%7D%2F:;=@[%5C]^|$%25&+,!()~*%01%C3%A9" },
        SetCase { EncodeSet::Userinfo,
            "%20%22%23'%3C%3E%3F%60%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%5E%7C$%&+,!()~*%01%C3%A9" },
        SetCase { EncodeSet::Component,
            "%20%22%23'%3C%3E%3F%60%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%5E%7C%24%25%26%2B%2C!()~*%01%C3%A9" },
        SetCase { EncodeSet::Form,
            "%20%22%23%27%3C%3E%3F%60%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%5E%7C%24%25%26%2B%2C%21%28%29%7E*%01%"
            "C3%A9" }));

struct DecodeCase {
    std::string_view text;
    std::string_view decoded;
};

class PercentDecode : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(PercentDecode, KeepsMalformedEscapes)
{
    EXPECT_EQ(percent_decode(GetParam().text), GetParam().decoded);
}

// Decoding is a single pass whose output is not read again, so "%2525" stops at "%25". In
// "100%%41" the first "%" has no two hex digits after it and stays, and the scan goes on at the
// next one. A "+" is left alone, as turning it into a space belongs to form parsing.
INSTANTIATE_TEST_SUITE_P(Table, PercentDecode,
    ::testing::Values(DecodeCase { "a%20b", "a b" }, DecodeCase { "%C3%a9", "é" }, DecodeCase { "%", "%" },
        DecodeCase { "%4", "%4" }, DecodeCase { "%zz%41", "%zzA" }, DecodeCase { "100%%41", "100%A" },
        DecodeCase { "a+b", "a+b" }, DecodeCase { "%FF", "\xFF" }, DecodeCase { "%2525", "%25" }));

// The page decodes the same table, so both read the same addresses alike.
TEST(PercentDecodeCharacters, DecodesWholeCharactersOnly)
{
    auto table = nlohmann::json::parse(
        quv::testing::read_source_file("tests/fixtures/text/percent-decode-characters.json"));
    ASSERT_FALSE(table.empty());
    for (const auto& row : table)
        EXPECT_EQ(percent_decode_characters(row[0].get<std::string>()), row[1].get<std::string>()) << row[0];
}

// The escape of `byte` encoded `levels` times more, as an address nested in
// that many addresses carries it: "%25" "25" ... "20".
std::string encoded_again(std::string_view byte, std::size_t levels)
{
    // With levels = 2 and byte "41" this builds "%252541", which decodes to "%2541", then "%41",
    // then "A".
    std::string chain = "%";
    for (std::size_t level = 0; level < levels; ++level)
        chain += "25";
    return chain + std::string(byte);
}

TEST(PercentDecodeCharacters, DecodesEveryLevelOfALongChain)
{
    // Each chain is about 200,000 characters long. Decoding it with one full pass per level would
    // touch some ten thousand million characters.
    constexpr std::size_t levels = 100'000;
    EXPECT_EQ(percent_decode_characters(encoded_again("41", levels)), "A");
    // The byte E2 appears only once its chain is fully decoded, and must then join the plain
    // escapes "%80%8B" to form U+200B.
    EXPECT_EQ(percent_decode_characters(
                  "a" + encoded_again("E2", levels) + "%80%8B" + encoded_again("20", 3) + "b"),
        "a\u200B b");
    // A chain that ends in no escape keeps its last "%".
    EXPECT_EQ(percent_decode_characters(encoded_again("zz", levels)), "%zz");
}

TEST(ParseForm, ReadsPairsInOrder)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(parse_form("a=1&b=x+y&a=2"), (Pairs { { "a", "1" }, { "b", "x y" }, { "a", "2" } }));
    // Empty pieces between "&" are skipped, a name without "=" gets an empty value, and an empty
    // name is kept. Only the first "=" divides a pair, so "k=a=b" has the value "a=b".
    EXPECT_EQ(parse_form("&&flag&=v&k=a=b"), (Pairs { { "flag", "" }, { "", "v" }, { "k", "a=b" } }));
    // "+" must become a space before escapes are decoded, or "%2B" would end up as a space too. A
    // decoded byte that is not valid UTF-8 becomes U+FFFD.
    EXPECT_EQ(parse_form("n%C3%A9=%E2%82%AC%2B&bad=%FF&pct=%zz"),
        (Pairs { { "né", "€+" }, { "bad", "\uFFFD" }, { "pct", "%zz" } }));
    EXPECT_EQ(parse_form(""), Pairs {});
}

TEST(FormEncode, RoundTripsThroughParseForm)
{
    std::string value = "a b&c=d+e/é%";
    auto pairs = parse_form("k=" + form_encode(value));
    // One pair means the "&" in the value was escaped and did not split it. The check must stop
    // the test on failure, since the next line reads the first pair.
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].second, value);
}

} // namespace
} // namespace quv::util::url
