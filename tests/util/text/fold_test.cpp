#include "support/test_paths.h"
#include "util/text/fold.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace quv::util::text {
namespace {

// The page folds the same table, so both read the same texts alike.
TEST(FoldForMatching, reads_look_alikes_as_the_page_does)
{
    auto table
        = nlohmann::json::parse(quv::testing::read_source_file("tests/fixtures/text/fold-for-matching.json"));
    ASSERT_FALSE(table.empty());
    for (const auto& row : table)
        EXPECT_EQ(fold_for_matching(row[0].get<std::string>()), row[1].get<std::string>()) << row[0];
}

TEST(FoldForMatching, reads_invalid_bytes_as_the_replacement_character)
{
    EXPECT_EQ(fold_for_matching("4\xFF"), "4\uFFFD");
}

} // namespace
} // namespace quv::util::text
