/*
 * Checks that an optional text keeps none, empty and filled apart when it is built, copied,
 * compared and passed through JSON. The plain tests build values from literals, owned strings and
 * lasting views, then look at presence, content and data pointers. The table-driven ones feed rows
 * of inputs through equality in both directions and through a JSON read followed by a write.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/catalog/optional_text.h"
#include "support/result_assertions.h"
#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::core {
namespace {

// The optional may add no bytes to the text, so being absent has to be encoded inside the text's
// own representation; a separate flag would fail this.
static_assert(sizeof(OptionalText) == sizeof(Text));

// A missing text and an empty one stay apart however the empty one came.
TEST(OptionalText, KeepsAnEmptyTextApartFromNone)
{
    static const std::string lasting = "lasting";
    OptionalText none;
    EXPECT_FALSE(none);
    for (const OptionalText& empty : { OptionalText(""), OptionalText(Text()), OptionalText(std::string()),
             OptionalText(Text::lasting(std::string_view(lasting).substr(0, 0))) }) {
        EXPECT_TRUE(empty);
        EXPECT_TRUE(empty->empty());
        EXPECT_EQ(empty, "");
        EXPECT_NE(empty, none);
        // Copying must carry the presence along, because an empty text has no characters that
        // could tell it from none.
        OptionalText copy = empty;
        EXPECT_TRUE(copy);
    }
    EXPECT_NE(none, "");
    OptionalText reset = "MIT";
    reset.reset();
    EXPECT_FALSE(reset);
}

// Copies follow the text inside: deep when it owns, the same view when it
// lasts.
TEST(OptionalText, CopiesKeepTheKindOfStorage)
{
    static const std::string lasting = "Apache-2.0";
    // Held by pointer so the source string can be destroyed before the copies are read; a copy
    // that still referred to it would then dangle.
    auto source = std::make_unique<std::string>("MIT");
    OptionalText owned(*source);
    OptionalText view(Text::lasting(lasting));
    OptionalText owned_copy = owned;
    OptionalText view_copy = view;
    source.reset();
    EXPECT_EQ(owned_copy, "MIT");
    EXPECT_TRUE(owned_copy->owns());
    EXPECT_NE(owned_copy->data(), owned->data());
    EXPECT_FALSE(view_copy->owns());
    EXPECT_EQ(view_copy->data(), lasting.data());
}

struct OptionalTextEqualityCase {
    const char* label;
    OptionalText a;
    OptionalText b;
    bool equal;
};

void PrintTo(const OptionalTextEqualityCase& c, std::ostream* out)
{
    *out << c.label;
}

class OptionalTextEquality : public ::testing::TestWithParam<OptionalTextEqualityCase> { };

TEST_P(OptionalTextEquality, ComparesAsAnOptional)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
}

// The last row compares a lasting view with an owned copy of the same letters: equality goes by
// content, not by storage.
INSTANTIATE_TEST_SUITE_P(Cases, OptionalTextEquality,
    ::testing::Values(OptionalTextEqualityCase { "both_none", {}, {}, true },
        OptionalTextEqualityCase { "none_and_empty", {}, "", false },
        OptionalTextEqualityCase { "none_and_text", {}, "MIT", false },
        OptionalTextEqualityCase { "same_text", "MIT", "MIT", true },
        OptionalTextEqualityCase { "other_text", "MIT", "BSD", false },
        OptionalTextEqualityCase { "view_and_copy", OptionalText(Text::lasting("MIT")), "MIT", true }),
    [](const auto& info) { return std::string(info.param.label); });

struct OptionalTextJsonCase {
    const char* text;
    bool present;
    // Compared only when present is true, so the empty string in the null row is never looked at.
    const char* value;
};

class OptionalTextJson : public ::testing::TestWithParam<OptionalTextJsonCase> { };

TEST_P(OptionalTextJson, ReadsNullAsNoneAndWritesBackTheSame)
{
    const auto& c = GetParam();
    QUV_ASSERT_OK_AND_ASSIGN(auto text, util::json::read_text<OptionalText>(c.text));
    ASSERT_EQ(text.has_value(), c.present);
    if (c.present) {
        EXPECT_EQ(text, c.value);
    }
    // The output must match the input byte for byte, so each row has to be spelled as the writer
    // spells it: ç unescaped, the quote as a backslash and a quote.
    EXPECT_EQ(util::json::write_text(text), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionalTextJson,
    ::testing::Values(OptionalTextJsonCase { "null", false, "" }, OptionalTextJsonCase { R"("")", true, "" },
        OptionalTextJsonCase { R"("MIT")", true, "MIT" }, OptionalTextJsonCase { R"("ç\"")", true, "ç\"" }));

TEST(OptionalText, RefusesWhatIsNeitherNullNorAString)
{
    QUV_ASSERT_ERROR(
        util::json::read_text<OptionalText>("7"), "invalid type: integer `7`, expected a string at line 1 column 1");
}

} // namespace
} // namespace quv::core
