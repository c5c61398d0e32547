/*
 * Runs holds_link over two lists from a JSON fixture, one whose texts must be caught and one whose
 * texts must pass.
 */
#include "site/people/text_links.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace quv::site::people {
namespace {

// The page checks the same table, so both refuse the same first messages.
nlohmann::json link_table()
{
    return nlohmann::json::parse(quv::testing::read_source_file("tests/fixtures/people/first-message-links.json"));
}

TEST(HoldsLink, finds_links_however_they_are_spelled)
{
    // The auto makes a copy, which is needed because the table is a temporary that ends with this
    // statement. A missing list would come back as null, which counts as empty, so the next line
    // fails instead of the loop passing unrun.
    auto links = link_table()["links"];
    ASSERT_FALSE(links.empty());
    for (const auto& text : links)
        EXPECT_TRUE(holds_link(text.get<std::string>())) << text;
}

TEST(HoldsLink, lets_ordinary_text_through)
{
    auto plain = link_table()["plain"];
    ASSERT_FALSE(plain.empty());
    for (const auto& text : plain)
        EXPECT_FALSE(holds_link(text.get<std::string>())) << text;
}

} // namespace
} // namespace quv::site::people
