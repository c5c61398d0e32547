/*
 * Checks how the site's search answer is read and how its parts are written back as JSON. Both
 * needs and items may come as objects with named keys or as arrays whose positions decide the
 * member. Reading tolerates unknown keys but insists on certain members, while writing gives every
 * key, with null for a value that is absent.
 */
#include "find_skill/needs/search.h"

#include <gtest/gtest.h>

#include "util/json/read.h"

namespace quv::find_skill {
namespace {

// The array form follows the key order that the write test shows. For the second item, position 1
// is the id, 3 the title, 8 the stars, 9 the type, 11 the price and 14 the fits. The "item" member
// of the first entry is sent but stays empty after reading.
TEST(Search, reads_objects_and_array_forms)
{
    auto search = util::json::read_text<Search>(R"({
        "needs": [{"q": "postgres", "type": "mcp", "count": 3, "partial": false},
                  ["stripe payments", "any", 1, true, "money"]],
        "items": [
            {"slug": "pg-tools", "title": "PG", "type": "mcp", "fits": [0], "item": {"ignored": true},
             "stats": {"downloads": 5}, "setup": ["npx pg"], "power": 90, "unknown": 1},
            [null, "react-kit", null, "React kit", null, null, null, null, 4, "skill", null, 12, null, null, [1]]
        ]
    })");
    ASSERT_TRUE(search) << search.error();
    ASSERT_EQ(search->needs.size(), 2u);
    EXPECT_EQ(search->needs[0], (MatchedNeed { "postgres", "mcp", 3, false, "" }));
    EXPECT_EQ(search->needs[1], (MatchedNeed { "stripe payments", "any", 1, true, "money" }));
    ASSERT_EQ(search->items.size(), 2u);
    EXPECT_EQ(search->items[0].slug, "pg-tools");
    EXPECT_EQ(search->items[0].power, 90);
    EXPECT_FALSE(search->items[0].item.has_value());
    EXPECT_EQ(search->items[1].id, "react-kit");
    EXPECT_EQ(search->items[1].price, 12u);
    EXPECT_EQ(search->items[1].fits, (std::vector<std::uint64_t> { 1 }));
}

// The three texts lack "items", the "fits" of an item and the "partial" of a need. A need's "why"
// may be absent, as the test above shows.
TEST(Search, refuses_missing_members)
{
    EXPECT_FALSE(util::json::read_text<Search>(R"({"needs": []})").has_value());
    EXPECT_FALSE(util::json::read_text<Search>(R"({"needs": [], "items": [{"title": "x", "type": "mcp"}]})")
                     .has_value());
    EXPECT_FALSE(
        util::json::read_text<Search>(R"({"needs": [{"q": "x", "type": "mcp", "count": 1}], "items": []})")
            .has_value());
}

// Unlike Need, a MatchedNeed writes its reason even when it is empty.
TEST(Search, writes_every_suggestion_key)
{
    Suggestion suggestion;
    suggestion.slug = "pg";
    suggestion.title = "PG";
    suggestion.type = "mcp";
    suggestion.fits = { 0 };
    EXPECT_EQ(util::json::write_text(suggestion),
        R"({"source":null,"id":null,"slug":"pg","title":"PG","description":null,"summary":null,"repo":null,)"
        R"("category":null,"stars":null,"type":"mcp","power":null,"price":null,"setup":null,"stats":null,)"
        R"("fits":[0],"item":null})");
    EXPECT_EQ(util::json::write_text(MatchedNeed { "pg", "mcp", 2, true, "" }),
        R"({"q":"pg","type":"mcp","count":2,"partial":true,"why":""})");
}

} // namespace
} // namespace quv::find_skill
