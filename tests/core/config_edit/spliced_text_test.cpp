#include "core/config_edit/spliced_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quv::core::config_edit {
namespace {

struct SplicedCase {
    const char* name;
    std::vector<Splice> splices;
    std::string text;
    std::size_t kept_prefix;
};

// Splices given in any order, at either end, inserting, replacing and
// removing.
class SplicedTextTest : public ::testing::TestWithParam<SplicedCase> { };

TEST_P(SplicedTextTest, PiecesJoinToTheSplicedText)
{
    const auto& c = GetParam();
    const std::string base = "0123456789";
    SplicedText spliced(base, c.splices);
    std::string joined;
    for (auto piece : spliced.pieces()) {
        EXPECT_FALSE(piece.empty());
        joined += piece;
    }
    EXPECT_EQ(joined, c.text);
    EXPECT_EQ(spliced.str(), c.text);
    EXPECT_EQ(spliced.size(), c.text.size());
    EXPECT_EQ(spliced.kept_prefix(), c.kept_prefix);
    EXPECT_EQ(apply_splices(base, c.splices), c.text);
}

INSTANTIATE_TEST_SUITE_P(Splices, SplicedTextTest,
    ::testing::Values(SplicedCase { "none", {}, "0123456789", 10 },
        SplicedCase { "insert_at_start", { { 0, 0, "ab" } }, "ab0123456789", 0 },
        SplicedCase { "append", { { 10, 10, "ab" } }, "0123456789ab", 10 },
        SplicedCase { "replace_and_remove_out_of_order", { { 7, 9, "" }, { 2, 3, "xyz" } }, "01xyz34569", 2 },
        SplicedCase { "remove_all", { { 0, 10, "" } }, "", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplicedText, AWholeTextIsItsOwnBase)
{
    SplicedText whole(std::string("short"));
    auto moved = std::move(whole);
    EXPECT_EQ(moved.str(), "short");
    EXPECT_EQ(moved.pieces(), std::vector<std::string_view> { "short" });
    EXPECT_EQ(moved.base(), "short");
}

struct SplicesFromCase {
    const char* name;
    std::string original;
    std::string text;
    std::vector<Splice> splices;
};

class SplicesFromTest : public ::testing::TestWithParam<SplicesFromCase> { };

// A text rebuilt whole is told by the one splice between the start and the
// end it shares with the original, cut between whole UTF-8 characters (a
// changed letter that shares its first byte with the old one is replaced
// whole), and the splice makes the text from the original.
TEST_P(SplicesFromTest, ARebuiltTextIsTheOneSpliceBetweenWhatItShares)
{
    const auto& c = GetParam();
    auto splices = splices_from(c.original, SplicedText(c.text));
    EXPECT_EQ(splices, c.splices);
    EXPECT_EQ(apply_splices(c.original, splices), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplicesFromTest,
    ::testing::Values(SplicesFromCase { "same", "a = 1\n", "a = 1\n", { { 6, 6, "" } } },
        SplicesFromCase { "inserted", "a = 1\nb = 2\n", "a = 1\nx = 0\nb = 2\n", { { 6, 6, "x = 0\n" } } },
        SplicesFromCase { "removed", "a = 1\nx = 0\nb = 2\n", "a = 1\nb = 2\n", { { 6, 12, "" } } },
        SplicesFromCase { "from_nothing", "", "[mcp]\n", { { 0, 0, "[mcp]\n" } } },
        SplicesFromCase { "to_nothing", "[mcp]\n", "", { { 0, 6, "" } } },
        SplicesFromCase { "a_letter_sharing_its_first_byte", "name = \"café\"\n", "name = \"cafè\"\n",
            { { 11, 13, "è" } } },
        SplicesFromCase {
            "a_letter_sharing_its_last_byte", "x = \"ā\"\n", "x = \"Ł\"\n", { { 5, 7, "Ł" } } }),
    [](const auto& info) { return std::string(info.param.name); });

// A text spliced from the original itself is told by its own splices.
TEST(SplicesFrom, ASplicedTextOfTheOriginalIsItsOwnSplices)
{
    const std::string original = "0123456789";
    std::vector<Splice> own { { 2, 3, "xyz" }, { 7, 9, "" } };
    EXPECT_EQ(splices_from(original, SplicedText(original, own)), own);
}

} // namespace
} // namespace quv::core::config_edit
