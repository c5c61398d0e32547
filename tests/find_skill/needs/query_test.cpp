/*
 * Checks the steps around a Find Skill request: building its URL, limiting the size of the
 * response and resolving the project folder. search_url joins the needs and may add the agent,
 * response_bytes hands out a body only if it is complete and within the limit, and project_path
 * accepts only an existing folder given by an absolute path.
 */
#include "find_skill/needs/query.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quv::find_skill {
namespace {

struct UrlCase {
    std::string label;
    std::vector<Need> needs;
    std::optional<std::string> agent;
    std::string url;
};

void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << c.label;
}

class SearchUrl : public ::testing::TestWithParam<UrlCase> { };

TEST_P(SearchUrl, encodes_the_needs_and_a_known_agent)
{
    EXPECT_EQ(
        search_url("https://quvskills.com", GetParam().needs, GetParam().agent).value(), GetParam().url);
}

// Needs are joined as phrase:type with semicolons and then form-encoded. A space becomes "+", so
// the plus signs of "c++" must become %2B to stay distinct. Reasons aren't sent. An agent the
// finder doesn't list, such as "claude-code", is left out rather than failing the call.
INSTANTIATE_TEST_SUITE_P(Cases, SearchUrl,
    ::testing::Values(UrlCase { "one need", { { "postgres", "", "mcp" } }, std::nullopt,
                          "https://quvskills.com/api/find?needs=postgres%3Amcp" },
        UrlCase { "several needs and an agent",
            { { "stripe payments", "", "any" }, { "c++ #1", "", "skill" } }, "claude",
            "https://quvskills.com/api/"
            "find?needs=stripe+payments%3Aany%3Bc%2B%2B+%231%3Askill&agent=claude" },
        UrlCase { "an agent the finder does not know", { { "vue", "", "skill" } }, "claude-code",
            "https://quvskills.com/api/find?needs=vue%3Askill" },
        UrlCase { "a listed agent", { { "vue", "", "skill" } }, "antigravity",
            "https://quvskills.com/api/find?needs=vue%3Askill&agent=antigravity" }));

TEST(SearchUrl, fails_on_a_site_address_that_does_not_parse)
{
    auto url = search_url("not a url", {}, std::nullopt);
    ASSERT_FALSE(url.has_value());
    EXPECT_EQ(url.error(), "valid Find Skill endpoint");
}

// The limit is inclusive: 10 bytes pass a limit of 10 but not 9. A truncated body is refused even
// at a limit of 100, because its end is missing.
TEST(ResponseBytes, keeps_a_body_up_to_the_limit)
{
    util::http::Response response;
    response.body = std::string(10, 'x');
    EXPECT_EQ(response_bytes(response, 10), response.body);
    EXPECT_EQ(response_bytes(response, 9), std::nullopt);
    response.truncated = true;
    EXPECT_EQ(response_bytes(response, 100), std::nullopt);
}

TEST(ProjectPath, answers_the_canonical_folder)
{
    testing::TempFolder temp;
    std::filesystem::create_directories(temp.path() / "project" / "src");
    std::ofstream(temp.path() / "file.txt") << "x";
    // The expected path is canonical too, since the temporary folder may itself lie behind a link.
    auto canonical = std::filesystem::canonical(temp.path() / "project");
    EXPECT_EQ(project_path((temp.path() / "project" / "src" / "..").string()).value(), canonical);
    std::filesystem::create_directory_symlink(temp.path() / "project", temp.path() / "link");
    EXPECT_EQ(project_path((temp.path() / "link").string()).value(), canonical);
    // A relative name, an empty text, a missing path and a plain file all give the same error.
    for (std::string bad : { std::string("project"), std::string(""), (temp.path() / "missing").string(),
             (temp.path() / "file.txt").string() })
        EXPECT_EQ(project_path(bad), fail(std::string("project"))) << bad;
}

} // namespace
} // namespace quv::find_skill
