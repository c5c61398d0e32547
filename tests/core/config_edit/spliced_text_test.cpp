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

} // namespace
} // namespace quv::core::config_edit
