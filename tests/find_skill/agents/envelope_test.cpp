/*
 * Feeds the answer reader the shapes in which an agent's output can wrap a reply and compares the
 * phrases it finds. One table drives the parameterised test, and two more tests bound the nesting
 * depth and the input size. Many cases embed the answer as a JSON string, so the reader has to
 * parse a document inside a document.
 */
#include "find_skill/agents/envelope.h"

#include <gtest/gtest.h>

namespace quv::find_skill::agents::envelope {
namespace {

// Covers two accepted forms of a need, an object with `q` and a bare array. The first is written
// "Postgres" but expected as "postgres", so phrases come back in lower case.
const std::string answer
    = R"({"quv_find":1,"agent":"x","needs":[{"q":"Postgres","type":"mcp"},["stripe payments"]]})";

// Dumping through the JSON library escapes quotes and newlines, so the text stands as one string
// value inside a larger document.
std::string quoted(const std::string& text)
{
    return nlohmann::json(text).dump();
}

struct EnvelopeCase {
    std::string label;
    std::string text;
    // The phrases found, or none for no answer.
    std::optional<std::vector<std::string>> phrases;
};

// GoogleTest finds this by argument-dependent lookup and shows the label for a failing case
// instead of the struct's bytes.
void PrintTo(const EnvelopeCase& c, std::ostream* os)
{
    *os << c.label;
}

class FromText : public ::testing::TestWithParam<EnvelopeCase> { };

TEST_P(FromText, finds_the_answer_object)
{
    auto needs = from_text(GetParam().text, 0);
    // No answer and an answer with an empty list are different results, so presence is compared
    // before the phrases.
    ASSERT_EQ(needs.has_value(), GetParam().phrases.has_value());
    if (needs) {
        std::vector<std::string> phrases;
        for (const auto& need : *needs)
            phrases.push_back(need.q);
        EXPECT_EQ(phrases, *GetParam().phrases);
    }
}

const std::vector<std::string> both = { "postgres", "stripe payments" };

// Two precedence rules pull in opposite directions: among JSON lines the first answer wins, giving
// "vue", while in an array the last element is tried first, giving both phrases. `quv_find` must
// be the integer 1; a "1" disqualifies its object, yet the answer in that object's `output` is
// still found. Braces inside a string do not close a group and are taken out of the phrase, so "c}
// {#" becomes "c #".
INSTANTIATE_TEST_SUITE_P(Shapes, FromText,
    ::testing::Values(EnvelopeCase { "the answer alone", answer, both },
        EnvelopeCase { "a result text", R"({"type":"result","result":)" + quoted(answer) + "}", both },
        EnvelopeCase { "a fenced reply in result",
            R"({"result":)" + quoted("Sure:\n```json\n" + answer + "\n```\nDone.") + "}", both },
        EnvelopeCase { "JSON lines, the echoed question skipped",
            "{\"type\":\"user\",\"role\":\"user\",\"content\":"
                + quoted(R"({"quv_find":1,"needs":[{"q":"echo"}]})")
                + "}\n{\"role\":\"assistant\",\"content\":\"thinking\"}\r\n{\"role\":\"assistant\","
                  "\"message\":{\"content\":[{\"type\":\"text\",\"text\":"
                + quoted(answer) + "}]}}\n",
            both },
        EnvelopeCase { "the first answering line wins",
            R"({"result":)" + quoted(R"({"quv_find":1,"needs":[["vue"]]})")
                + "}\n{\"result\":" + quoted(answer) + "}",
            std::vector<std::string> { "vue" } },
        EnvelopeCase { "the last array element first",
            "[" + quoted(R"({"quv_find":1,"needs":["vue"]})") + "," + quoted(answer) + "]", both },
        EnvelopeCase { "quv_find as a text is no answer object",
            R"({"quv_find":"1","needs":["vue"],"output":)" + quoted(answer) + "}", both },
        EnvelopeCase {
            "quv_find as 1.0 is no answer object", R"({"quv_find":1.0,"needs":["vue"]})", std::nullopt },
        EnvelopeCase { "an answer line is left to the brace scan", "note\n" + answer + "\nbye", both },
        EnvelopeCase { "a brace group in prose", "Here {it is} " + answer + " {\"quv_find\": oops}", both },
        EnvelopeCase { "braces inside strings", R"(x {"quv_find":1,"needs":[{"q":"c} {#"}]})",
            std::vector<std::string> { "c #" } },
        EnvelopeCase { "an answer without usable needs", R"({"quv_find":1,"needs":[{"q":"x"}, 7]})",
            std::vector<std::string> {} },
        EnvelopeCase { "an answer without needs", R"({"quv_find":1,"agent":"x"})", std::nullopt },
        EnvelopeCase { "prose only", "I could not tell.", std::nullopt },
        EnvelopeCase { "an unclosed group", "{\"quv_find\":1,\"needs\":[\"vue\"]", std::nullopt },
        EnvelopeCase { "empty", "", std::nullopt }));

// Under eight `result` wrappers the answer is still found; the ninth puts it past the limit.
TEST(FromValue, stops_beyond_eight_levels)
{
    nlohmann::json value = nlohmann::json::parse(answer);
    for (int i = 0; i < 8; ++i)
        value = nlohmann::json { { "result", value } };
    EXPECT_TRUE(from_value(value, 0));
    value = nlohmann::json { { "result", value } };
    EXPECT_FALSE(from_value(value, 0));
}

// Input that could exhaust the stack of a reader recursing once per level, or make a brace scan
// start over too often. The 5000 closed objects carry an array in `quv_find`, so none of them is
// an answer.
TEST(FromText, survives_deep_and_large_input)
{
    EXPECT_FALSE(from_text(std::string(100000, '[') + std::string(100000, ']'), 0));
    EXPECT_FALSE(from_text(std::string(100000, '{'), 0));
    std::string noise;
    for (int i = 0; i < 5000; ++i)
        noise += "{\"quv_find\": [" + std::to_string(i) + "]}\n";
    EXPECT_FALSE(from_text(noise, 0));
}

} // namespace
} // namespace quv::find_skill::agents::envelope
