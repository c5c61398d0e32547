// Every row of the golden table says what Node's WHATWG URL makes of an
// input (and base); the parser must agree on each part, or refuse what
// Node refuses and every scheme but http and https.

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_paths.h"
#include "util/url/url.h"

namespace quv::util::url {
namespace {

struct GoldenRow {
    std::size_t line;
    nlohmann::json json;
};

std::vector<GoldenRow> load_rows()
{
    std::vector<GoldenRow> rows;
    // The table made by tools/url_golden/generate.mjs from Node's URL.
    std::ifstream file(quv::testing::source_path("tests/util/url/golden.jsonl"));
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number)
        rows.push_back({ number, nlohmann::json::parse(line) });
    return rows;
}

void PrintTo(const GoldenRow& row, std::ostream* out)
{
    *out << row.json.dump();
}

class Golden : public ::testing::TestWithParam<GoldenRow> { };

TEST(GoldenTable, IsPresentAndLarge)
{
    EXPECT_GT(load_rows().size(), 300u);
}

TEST_P(Golden, AgreesWithNode)
{
    const nlohmann::json& row = GetParam().json;
    std::string input = row["input"];
    SCOPED_TRACE("input: " + row["input"].dump() + " base: " + row["base"].dump());
    Result<Url> url = Url::parse(input);
    if (!row["base"].is_null()) {
        Result<Url> base = Url::parse(row["base"].get<std::string>());
        ASSERT_TRUE(base.has_value()) << base.error();
        url = Url::parse(input, *base);
    }
    if (row.contains("failure")) {
        ASSERT_FALSE(url.has_value()) << "parsed as " << url->href();
        if (row["failure"] == "unsupported") {
            EXPECT_EQ(url.error(), "unsupported URL scheme");
        }
        return;
    }
    ASSERT_TRUE(url.has_value()) << url.error();
    EXPECT_EQ(url->href(), row["href"]);
    EXPECT_EQ(url->origin(), row["origin"]);
    EXPECT_EQ(url->protocol(), row["protocol"]);
    EXPECT_EQ(url->username(), row["username"]);
    EXPECT_EQ(url->password(), row["password"]);
    EXPECT_EQ(url->host(), row["host"]);
    EXPECT_EQ(url->hostname(), row["hostname"]);
    EXPECT_EQ(url->port_text(), row["port"]);
    EXPECT_EQ(url->pathname(), row["pathname"]);
    EXPECT_EQ(url->search(), row["search"]);
    EXPECT_EQ(url->hash(), row["hash"]);
    // The written-back form is a fixed point.
    Result<Url> again = Url::parse(url->href());
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(again->href(), url->href());
}

INSTANTIATE_TEST_SUITE_P(Node, Golden, ::testing::ValuesIn(load_rows()),
    [](const ::testing::TestParamInfo<GoldenRow>& info) { return "line" + std::to_string(info.param.line); });

} // namespace
} // namespace quv::util::url
