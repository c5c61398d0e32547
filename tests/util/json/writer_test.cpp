/*
 * Pins the exact text the writer gives, compact and pretty, for key order, escapes and empty
 * containers.
 */
#include <gtest/gtest.h>

#include "util/json/write.h"

namespace quv::util::json {
namespace {

TEST(Writer, OrderedKeepsInsertionOrderAndEmbeddedValuesSortTheirKeys)
{
    Ordered out = Ordered::object();
    out["z"] = 1;
    // A plain nlohmann::json object sorts its keys, so config precedes kind although it is given
    // second, while z, recipe and a stay as inserted.
    nlohmann::json recipe
        = { { "kind", "mcp" }, { "config", { { "url", "https://x" }, { "type", "http" } } } };
    write_value(out["recipe"], recipe);
    out["a"] = "ü/\"\n\x01";
    EXPECT_EQ(to_text(out),
        R"({"z":1,"recipe":{"config":{"type":"http","url":"https://x"},"kind":"mcp"},"a":"ü/\"\n\u0001"})");
}

TEST(Writer, PrettyUsesTwoSpacesAndKeepsEmptyContainersShort)
{
    Ordered out = Ordered::object();
    out["list"] = Ordered::array();
    out["map"] = Ordered::object();
    out["n"] = std::vector<int> { 1 };
    EXPECT_EQ(to_text(out, Layout::pretty), "{\n  \"list\": [],\n  \"map\": {},\n  \"n\": [\n    1\n  ]\n}");
}

} // namespace
} // namespace quv::util::json
