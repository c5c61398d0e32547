// The check of a member's edit that reads only the stretch the edit spliced:
// it passes the editors' own edits in every layout, and refuses an edit
// whose new text would read otherwise than meant.

#include "core/config_edit/member_stretch.h"

#include <gtest/gtest.h>

#include "core/config_edit/json_edit.h"
#include "support/result_assertions.h"

namespace quv::core::config_edit {
namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value, which does not compile in a
// function that returns a document.
JsonDocument strict_document(const std::string& text)
{
    auto document = JsonDocument::parse(text, JsonDialect::strict);
    EXPECT_TRUE(document) << document.error();
    return std::move(*document);
}

struct StretchLayout {
    const char* label;
    std::string text;
    std::vector<std::string> path; // the object edited
};

// Between them the objects are empty, hold a single member, or hold several, so the removal loop
// meets a member in first, middle, last and only position. No object has a member "q", the key
// that the test appends.
const StretchLayout stretch_layouts[] = {
    { "Empty", "{}", {} },
    { "EmptyOnLines", "{\n}\n", {} },
    { "OneLine", R"({"a": 1, "n": 2, "c": 3})", {} },
    { "OwnLines", "{\n  \"a\": 1,\n  \"n\": [2],\n  \"c\": {\"d\": 3}\n}\n", {} },
    { "Crlf", "{\r\n  \"a\": 1,\r\n  \"n\": 2\r\n}\r\n", {} },
    { "Nested", "{\"x\": 0, \"m\": {\n    \"n\": \"2\"\n  }, \"z\": 9}", { "m" } },
    { "OnlyMember", "{\"m\": {\"n\": null}}", { "m" } },
};

class MemberStretchLayouts : public ::testing::TestWithParam<StretchLayout> { };

// Every edit starts from the same parsed document. The editors return a spliced text and leave the
// document as it was, so the stretches taken from `object` fit each edit in turn.
TEST_P(MemberStretchLayouts, PassTheEditorsOwnEdits)
{
    const auto& layout = GetParam();
    auto document = strict_document(layout.text);
    const auto& object = *document.object_at(layout.path);

    // The editor takes ordered JSON, to write the keys as given, while the check compares with a
    // plain nlohmann::json, hence the conversion below.
    const nlohmann::ordered_json appended = { { "type", "http" }, { "url", "https://a.example" } };
    QUV_ASSERT_OK_AND_ASSIGN(auto added, append_json_member(document, layout.path, "q", appended));
    EXPECT_TRUE(
        stretch_reads_as(added, append_stretch(object), MemberValue { "q", nlohmann::json(appended) }));

    for (const auto& member : object.members) {
        QUV_ASSERT_OK_AND_ASSIGN(auto removed, remove_json_member(document, layout.path, member.key));
        auto stretch = removal_stretch(object, member.key);
        ASSERT_TRUE(stretch) << member.key;
        // No value means that the stretch must read as holding no member in the place of the
        // removed one.
        EXPECT_TRUE(stretch_reads_as(removed, *stretch, std::nullopt)) << member.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MemberStretchLayouts, ::testing::ValuesIn(stretch_layouts),
    [](const auto& info) { return info.param.label; });

// Replaces the first `what` of the text with `with`.
Splice replaced(std::string_view text, std::string_view what, std::string_view with = "")
{
    // The offsets count bytes of the unedited text, with the end exclusive: "12" in
    // `three_members` gives 6 and 8. With an empty `with` the splice only deletes.
    auto at = text.find(what);
    EXPECT_NE(at, std::string_view::npos) << what;
    return { at, at + what.size(), std::string(with) };
}

struct StretchEdit {
    const char* label;
    std::string text;
    // The member "n" of the root taken out, or (with a value) appended.
    std::optional<nlohmann::json> appended;
    // Written by hand in place of an editor's output, so that faulty edits can be put to the check
    // as well.
    std::vector<Splice> splices;
    bool reads;
};

class MemberStretchEdits : public ::testing::TestWithParam<StretchEdit> { };

// The stretch comes from the unedited document and the splices from the case, so the two can
// disagree. That is what the refused cases rely on.
TEST_P(MemberStretchEdits, ReadAsMeantOrAreRefused)
{
    const auto& c = GetParam();
    auto document = strict_document(c.text);
    SplicedText edited(document.text(), c.splices);
    auto stretch = c.appended ? append_stretch(document.root()) : removal_stretch(document.root(), "n");
    ASSERT_TRUE(stretch);
    std::optional<MemberValue> meant;
    if (c.appended)
        meant = MemberValue { "n", *c.appended };
    EXPECT_EQ(stretch_reads_as(edited, *stretch, meant), c.reads);
}

// The value of "a" has two digits so that a splice placed right behind it can lengthen the number
// without breaking the syntax.
const std::string three_members = R"({"a": 12, "n": 2, "c": 3})";
const std::string two_members = R"({"a": 12, "n": 2})";

// Some refused edits still give valid JSON. "ValueBeforeExtended" makes `{"a": 123}`, and
// "SpliceOutside" changes "a" to 13. "SpliceIntoTheNextMember" even gives the same text as the
// accepted "RemovedWithItsComma", but its splice runs over the key "c", so where a splice lies
// counts as well as what results. Offset 7 in the append cases is the closing brace of `{"a": 1}`,
// so the text goes in just before it.
INSTANTIATE_TEST_SUITE_P(Edits, MemberStretchEdits,
    ::testing::Values(StretchEdit { "RemovedWithItsComma", three_members, {},
                          { replaced(three_members, R"("n": 2, )") }, true },
        StretchEdit { "CommaLeftTwice", three_members, {}, { replaced(three_members, R"("n": 2)") }, false },
        StretchEdit { "TrailingCommaLeft", two_members, {}, { replaced(two_members, R"("n": 2)") }, false },
        // Read after `12`, a `3` would make it 123.
        StretchEdit {
            "ValueBeforeExtended", two_members, {}, { replaced(two_members, R"(, "n": 2)", "3") }, false },
        StretchEdit { "NextKeyOpened", three_members, {},
            { replaced(three_members, R"(, "n": 2, )", R"(, "x)") }, false },
        StretchEdit { "AnotherMemberLeft", three_members, {},
            { replaced(three_members, R"("n": 2)", R"("m": 2)") }, false },
        StretchEdit { "SpliceOutside", three_members, {},
            { replaced(three_members, R"("n": 2, )"), replaced(three_members, "12", "13") }, false },
        StretchEdit { "SpliceIntoTheNextMember", three_members, {},
            { replaced(three_members, R"("n": 2, "c")", R"("c")") }, false },
        StretchEdit { "AppendedOverTheLastValue", two_members, 5,
            { replaced(two_members, "2}", R"(2, "n": 5})") }, false },
        StretchEdit { "AppendedAfterTheLast", R"({"a": 1})", 5, { { 7, 7, R"(, "n": 5)" } }, true },
        StretchEdit { "AppendedAnotherValue", R"({"a": 1})", 5, { { 7, 7, R"(, "n": 6)" } }, false },
        StretchEdit { "AppendedTwo", R"({"a": 1})", 5, { { 7, 7, R"(, "n": 5, "o": 1)" } }, false },
        StretchEdit { "AppendedWithoutComma", R"({"a": 1})", 5, { { 7, 7, R"( "n": 5)" } }, false }),
    [](const auto& info) { return info.param.label; });

// With "n" present twice, taking out one would leave the other, so there is no single stretch to
// check. A repeat of another key does not matter: "a" still has its stretch.
TEST(RemovalStretch, IsNoneForAMissingOrRepeatedKey)
{
    auto document = strict_document(R"({"n": 1, "a": 2, "n": 3})");
    EXPECT_FALSE(removal_stretch(document.root(), "n"));
    EXPECT_FALSE(removal_stretch(document.root(), "b"));
    EXPECT_TRUE(removal_stretch(document.root(), "a"));
}

} // namespace
} // namespace quv::core::config_edit
