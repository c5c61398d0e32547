/*
 * Checks which search needs are derived from a project's manifests. needs reads the manifests in a
 * folder and answers phrases with a type, compared here as "phrase:type" text. The fixture cases
 * cover whole projects, and a further test covers manifests that must be skipped. The Dependencies
 * tests call the line readers directly, since they show names that needs wouldn't turn into a
 * phrase.
 */
#include "find_skill/project/needs.h"

#include <fstream>

#include <gtest/gtest.h>

#include "find_skill/project/dependencies.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace quv::find_skill::project {
namespace {

namespace fs = std::filesystem;

// Joins phrase and type and leaves the reason out, so its wording can change without touching the
// expected lists.
std::vector<std::string> phrases(const std::vector<Need>& needs)
{
    std::vector<std::string> out;
    for (const auto& need : needs)
        out.push_back(need.q + ":" + need.type);
    return out;
}

struct FixtureCase {
    std::string folder;
    std::vector<std::string> needs;
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.folder;
}

class ProjectNeeds : public ::testing::TestWithParam<FixtureCase> { };

TEST_P(ProjectNeeds, come_from_the_manifests)
{
    auto folder = testing::source_path("tests/fixtures/projects/" + GetParam().folder);
    EXPECT_EQ(phrases(needs(folder)), GetParam().needs);
}

// Order matters in each list, and none is longer than five. The last fixture has nothing that
// leads to a need, so its list is empty.
INSTANTIATE_TEST_SUITE_P(Fixtures, ProjectNeeds,
    ::testing::Values(
        // Services first; "Postgres" is no image the table knows.
        FixtureCase {
            "compose", { "postgres:mcp", "redis:mcp", "mongodb:mcp", "nextjs:skill", "react:skill" } },
        FixtureCase { "python",
            { "fastapi:skill", "django:skill", "flask:skill", "redis:mcp", "pytest testing:skill" } },
        FixtureCase { "go", { "gin golang:skill", "postgres:mcp", "gorm golang:skill" } },
        FixtureCase { "rust", { "sqlx rust:skill", "bevy game:skill" } },
        FixtureCase { "many",
            { "stripe payments:mcp", "prisma database:skill", "openai api:skill", "astro:skill",
                "svelte:skill" } },
        FixtureCase { "installed", {} }));

// Binary mode keeps the bytes as given, without newline translation, which the size and encoding
// cases depend on.
void write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Builds valid JSON of exactly the given size. The opening text takes 42 bytes and the closing
// quote and brace 2, so a size of 100 gets 56 fill characters. A size under 44 would wrap the
// subtraction.
std::string package_of(std::size_t size)
{
    std::string text = R"({"dependencies": {"react": "18"}, "pad": ")";
    text += std::string(size - text.size() - 2, 'x');
    return text + "\"}";
}

TEST(ProjectNeeds, skip_manifests_that_are_too_large_linked_or_not_text)
{
    testing::TempFolder temp;
    auto exact = temp.path() / "exact";
    // 512 KiB is still read. The next case differs only in size and gives nothing, so size alone
    // decides there.
    write(exact / "package.json", package_of(512 * 1024));
    EXPECT_EQ(phrases(needs(exact)), (std::vector<std::string> { "react:skill" }));

    auto large = temp.path() / "large";
    write(large / "package.json", package_of(600 * 1024));
    EXPECT_TRUE(needs(large).empty());

    auto linked = temp.path() / "linked";
    // At 100 bytes the target would be read as a regular file; only the link makes the folder come
    // out empty.
    write(temp.path() / "elsewhere" / "package.json", package_of(100));
    fs::create_directories(linked);
    fs::create_symlink(temp.path() / "elsewhere" / "package.json", linked / "package.json");
    EXPECT_TRUE(needs(linked).empty());

    // Four unusable manifests in one folder: invalid UTF-8 after a known package, an unclosed
    // require block, a broken table header and a folder in place of a file. One bad byte discards
    // the whole requirements file, django included.
    auto binary = temp.path() / "binary";
    write(binary / "requirements.txt", "django\n\xff\xfe\n");
    write(binary / "go.mod", "require (\n");
    write(binary / "Cargo.toml", "[dependencies\nbevy = 1");
    fs::create_directories(binary / "compose.yaml");
    EXPECT_TRUE(needs(binary).empty());
}

// Both readers add to the same set. Versions, extras, markers and comments are cut and names
// lower-cased, so "requests[socks] ; ..." gives requests. The option line "-e ." is kept as the
// name "-e". "foo bar" stands outside any require and is ignored.
TEST(Dependencies, read_requirement_and_go_lines)
{
    DependencySet names;
    add_requirements("Django>=4.2 # web\n-e .\n\n  requests[socks] ; python_version<'3'\r\n", names);
    add_go_mod(
        "require github.com/gin-gonic/gin v1.9.1\nrequire (\n  Gorm.io/Gorm v1\n\n)\nfoo bar\n", names);
    EXPECT_EQ(
        names, (DependencySet { "-e", "django", "github.com/gin-gonic/gin", "gorm.io/gorm", "requests" }));
}

// Registry, path, tag, digest and quotes are cut, so "library/mongo:7" gives mongo. A commented
// line adds nothing, but an image key without a value adds an empty name.
TEST(Dependencies, take_the_base_name_of_each_image)
{
    EXPECT_EQ(compose_images("  image: postgres:16\n"
                             "image: bitnami/redis@sha256:abc\n"
                             "image: \"library/mongo:7\" # pinned\n"
                             "image: 'ghcr.io/x/rabbitmq'\n"
                             "# image: mysql\n"
                             "image:\n"),
        (std::vector<std::string> { "postgres", "redis", "mongo", "rabbitmq", "" }));
}

} // namespace
} // namespace quv::find_skill::project
