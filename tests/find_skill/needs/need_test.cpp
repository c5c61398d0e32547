/*
 * Checks how a search need is cleaned and how it is read from and written to JSON. Need::normalize
 * turns one raw need into a short lower-case phrase with a type, or drops it. clean applies such
 * rules to a list, removes repeats and stops at five, and clean_values does so for raw JSON values
 * of mixed shape. The JSON tests cover the plain conversion, which leaves the values as they were
 * given.
 */
#include "find_skill/needs/need.h"

#include <gtest/gtest.h>

#include "util/json/read.h"

namespace quv::find_skill {
namespace {

// An empty out means that the need is expected to be dropped.
struct NormalizeCase {
    std::string label;
    Need in;
    std::optional<Need> out;
};

void PrintTo(const NormalizeCase& c, std::ostream* os)
{
    *os << c.label;
}

class Normalize : public ::testing::TestWithParam<NormalizeCase> { };

TEST_P(Normalize, gives_the_phrase_or_drops_the_need)
{
    auto result = Need::normalize(GetParam().in);
    // Presence is compared first and ends the test on a mismatch, so both optionals hold a value
    // when they are dereferenced below.
    ASSERT_EQ(result.has_value(), GetParam().out.has_value()) << (result ? result->q : "dropped");
    if (result) {
        EXPECT_EQ(*result, *GetParam().out);
    }
}

// Three groups of ten letters with a space each make 33, and seven more letters make 40. It has
// just four words, so the word limit doesn't shorten it and the length limit is tested alone.
const std::string forty = "abcdefghij abcdefghij abcdefghij abcdefg";

// Type words leave the phrase and set the type only if none was given: "mcp for postgres" becomes
// "for postgres" with mcp, but "Skills for React" keeps its mcp. A word stays when nothing else
// would remain, as in "skill" or "setup help". Outer spaces go before the length counts, so 40
// characters plus a space pass, yet a trailing line feed drops the need. "mcp x" fails because one
// character is left. The NUL case gives its length of 6, since the text would otherwise end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(Cases, Normalize,
    ::testing::Values(NormalizeCase { "trimmed and lower-cased", { "  React Native testing  ", "", "" },
                          Need { "react native testing", "", "any" } },
        NormalizeCase { "the type word decides the type", { "mcp for postgres", "", "any" },
            Need { "for postgres", "", "mcp" } },
        NormalizeCase {
            "a given type stays", { "Skills for React", "", "mcp" }, Need { "for react", "", "mcp" } },
        NormalizeCase { "skills gives skill", { "react skills", "", "" }, Need { "react", "", "skill" } },
        NormalizeCase { "every occurrence of the word goes", { "mcp postgres mcp", "", "" },
            Need { "postgres", "", "mcp" } },
        NormalizeCase { "a lone type word stays", { "skill", "", "any" }, Need { "skill", "", "any" } },
        NormalizeCase {
            "only stop words are kept", { "setup help", "", "" }, Need { "setup help", "", "any" } },
        NormalizeCase { "stop words go", { "stripe payments setup", "", "skill" },
            Need { "stripe payments", "", "skill" } },
        NormalizeCase { "dots stay in a word", { "node.js tools", "", "" }, Need { "node.js", "", "any" } },
        NormalizeCase {
            "four words", { "one two three four five", "", "" }, Need { "one two three four", "", "any" } },
        NormalizeCase {
            "punctuation separates", { "c++, c# & go!", "", "" }, Need { "c++ c# go", "", "any" } },
        NormalizeCase {
            "unicode lower-casing", { "ÖDEME Çözümü", "", "" }, Need { "ödeme çözümü", "", "any" } },
        NormalizeCase { "why is squeezed", { "redis", "  uses \n a   cache ", "mcp" },
            Need { "redis", "uses a cache", "mcp" } },
        NormalizeCase { "why is cut at 140", { "redis", std::string(150, 'w'), "mcp" },
            Need { "redis", std::string(140, 'w'), "mcp" } },
        NormalizeCase { "one character", { "a", "", "" }, std::nullopt },
        NormalizeCase { "41 characters", { forty + "i", "", "" }, std::nullopt },
        NormalizeCase {
            "40 characters and a trailing space", { forty + " ", "", "" }, Need { forty, "", "any" } },
        NormalizeCase { "a line feed", { "react\n", "", "" }, std::nullopt },
        NormalizeCase { "a colon", { "react:skill", "", "" }, std::nullopt },
        NormalizeCase { "a slash", { "owner/repo", "", "" }, std::nullopt },
        NormalizeCase { "a NUL", { std::string("re\0act", 6), "", "" }, std::nullopt },
        NormalizeCase { "nothing alphanumeric left", { "-- ..", "", "" }, std::nullopt },
        NormalizeCase { "one character left", { "mcp x", "", "" }, std::nullopt }));

// "react " repeats the first phrase even though its type differs, and "x" is too short. Neither
// uses up one of the five places, so django is the fifth and flask falls off. The order of first
// appearance is kept.
TEST(Clean, drops_repeats_and_keeps_five)
{
    std::vector<Need> needs
        = { { "React", "", "" }, { "react ", "", "skill" }, { "vue", "", "" }, { "x", "", "" },
              { "svelte", "", "" }, { "astro", "", "" }, { "django", "", "" }, { "flask", "", "" } };
    auto cleaned = clean(needs);
    std::vector<std::string> phrases;
    for (const auto& need : cleaned)
        phrases.push_back(need.q);
    EXPECT_EQ(phrases, (std::vector<std::string> { "react", "vue", "svelte", "astro", "django" }));
}

// A value of the wrong shape is skipped without failing the others. Objects may carry extra keys,
// but an array with a fourth element is refused, so redis is lost although its first three
// elements are well formed.
TEST(Clean, drops_values_that_are_no_needs)
{
    auto values = nlohmann::json::parse(R"([
        {"q": "postgres", "type": "mcp", "extra": 1},
        ["stripe payments", "takes money"],
        ["redis", "", "mcp", "surplus"],
        [],
        "react",
        42,
        {"why": "no phrase"},
        {"q": 7}
    ])");
    std::vector<nlohmann::json> list(values.begin(), values.end());
    auto cleaned = clean_values(list);
    EXPECT_EQ(cleaned,
        (std::vector<Need> { { "postgres", "", "mcp" }, { "stripe payments", "takes money", "any" } }));
}

// Array elements are phrase, reason and type in that order, and absent ones stay empty. Reading
// doesn't normalize: the type of ["vue"] is "" here, not "any".
TEST(NeedJson, reads_objects_and_short_arrays)
{
    EXPECT_EQ(util::json::read_text<Need>(R"(["vue"])").value(), (Need { "vue", "", "" }));
    EXPECT_EQ(
        util::json::read_text<Need>(R"(["vue","why","skill"])").value(), (Need { "vue", "why", "skill" }));
    EXPECT_FALSE(util::json::read_text<Need>("[]").has_value());
    // Only the type name is looked for, so the rest of the message can change without breaking the
    // test.
    auto wrong = util::json::read_text<Need>("true", util::json::Positions::hidden);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_NE(wrong.error().find("struct Need"), std::string::npos) << wrong.error();
}

// An empty reason leaves out its key, while the type is written even when it is "any".
TEST(NeedJson, writes_why_only_when_present)
{
    EXPECT_EQ(util::json::write_text(Need { "vue", "", "skill" }), R"({"q":"vue","type":"skill"})");
    EXPECT_EQ(util::json::write_text(Need { "vue", "ui", "any" }), R"({"q":"vue","why":"ui","type":"any"})");
}

} // namespace
} // namespace quv::find_skill
