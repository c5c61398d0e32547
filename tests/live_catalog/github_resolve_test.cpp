// The resolution's GitHub step over the real client against the loopback
// GitHub: the addresses it asks, a cut tree, and the client's budget.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/http/fake_github.h"
#include "live_catalog/live_fixture.h"
#include "live_catalog/resolve.h"
#include "pin_check/github.h"
#include "support/temp_folder.h"

namespace quv::live_catalog {
namespace {

using namespace std::chrono_literals;
using Entry = fakes::FakeGitHub::TreeEntry;

// Forty hexadecimal digits, the form of a full Git commit hash. It must stand above tree_target,
// which is built from it at start-up in the order of declaration.
const std::string sha(40, 'c');
const std::string tree_target = "/repos/owner/kit/git/trees/" + sha + "?recursive=1";

// Mode 100644 and type blob are how Git lists an ordinary file. Every entry shares one made-up
// object hash, so the cases differ by path alone.
Entry skill_file(const std::string& path)
{
    return { path, "100644", "blob", std::string(40, 'f') };
}

core::Item kit()
{
    return testing::local_item("quv-live:kit", "skill", "owner/kit", "kit");
}

// The revision expected is the commit hash and not the branch name, so a later push to main would
// not change what the recipe points to.
nlohmann::json pinned(const std::string& directory)
{
    return { { "kind", "skill" }, { "repo", "owner/kit" }, { "revision", sha }, { "directory", directory } };
}

// Each comparison adds 0 or 1. The whole target is compared, query included, so a tree request
// without recursive=1 would not be counted.
std::size_t asked(fakes::FakeGitHub& github, const std::string& target)
{
    std::size_t count = 0;
    for (const auto& request : github.server().requests())
        count += request.target == target;
    return count;
}

struct TreeCase {
    const char* label;
    std::vector<Entry> entries;
    bool truncated;
    // Empty when the step must give no recipe.
    std::optional<std::string> directory;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the case.
void PrintTo(const TreeCase& c, std::ostream* out)
{
    *out << c.label;
}

class GithubStep : public ::testing::TestWithParam<TreeCase> { };

TEST_P(GithubStep, PinsTheDefaultBranchFromTheRecursiveTree)
{
    quv::testing::TempFolder temp;
    fakes::FakeGitHub github { temp.path() };
    github.repository("owner/kit", "main");
    github.commit("owner/kit", "main", sha);
    github.recursive_tree("owner/kit", sha, GetParam().entries, GetParam().truncated);
    github.start();
    auto client = pin_check::GitHub::create(github.endpoints());
    ASSERT_TRUE(client);
    auto recipe = github_skill_recipe("", kit(), "Kit", std::nullopt, *client);
    if (GetParam().directory) {
        ASSERT_TRUE(recipe);
        EXPECT_EQ(*recipe, pinned(*GetParam().directory));
    } else {
        // The message is evaluated just when the check fails, which is when there is a recipe to
        // dump.
        EXPECT_FALSE(recipe) << recipe->dump();
    }
    // Counted for both outcomes: a cut tree that leads to no recipe is not asked for a second
    // time.
    EXPECT_EQ(asked(github, tree_target), 1u);
}

// The item is called kit, so skills/kit wins over other in the first case. A cut tree may lack
// entries, so it is enough when it shows the named folder, but a lone other folder proves nothing
// there. The same lone folder in a whole tree is the one candidate and is taken.
INSTANTIATE_TEST_SUITE_P(Cases, GithubStep,
    ::testing::Values(
        TreeCase { "named_folder", { skill_file("other/SKILL.md"), skill_file("skills/kit/SKILL.md") }, false,
            "skills/kit" },
        TreeCase {
            "cut_tree_with_the_named_folder", { skill_file("skills/kit/SKILL.md") }, true, "skills/kit" },
        TreeCase { "cut_tree_without_it", { skill_file("other/SKILL.md") }, true, std::nullopt },
        TreeCase { "whole_tree_with_one_other_folder", { skill_file("other/SKILL.md") }, false, "other" }));

// A slow commit answer spends the client's 12 seconds: the tree is never
// asked for and the step gives up. The clock runs 13 seconds ahead once the
// slow answer is under way; with the true clock the same answers pin.
TEST(GithubStepBudget, GivesUpOnceASlowAnswerSpentTheBudget)
{
    quv::testing::TempFolder temp;
    fakes::FakeGitHub github { temp.path() };
    github.repository("owner/kit", "main");
    // The 800 ms wait is twice the 400 ms threshold in the clock below, so the jump falls while
    // this answer is still pending.
    github.slow("/repos/owner/kit/commits/main", 800ms, R"({"sha":")" + sha + R"("})");
    github.recursive_tree("owner/kit", sha, { skill_file("skills/kit/SKILL.md") });
    github.start();

    auto made = std::chrono::steady_clock::now();
    // Up to 400 ms after made it tells the true time, so the client starts its budget normally.
    // When the commit answer arrives at about 800 ms it reads about 13.8 s, which is past the 12
    // s, without the test having to wait that long.
    auto hurried = [made] {
        auto now = std::chrono::steady_clock::now();
        return now - made > 400ms ? now + 13s : now;
    };
    auto spent = pin_check::GitHub::create(github.endpoints(), hurried);
    ASSERT_TRUE(spent);
    auto recipe = github_skill_recipe("", kit(), "Kit", std::nullopt, *spent);
    EXPECT_FALSE(recipe) << recipe->dump();
    EXPECT_EQ(asked(github, tree_target), 0u);

    auto fresh = pin_check::GitHub::create(github.endpoints());
    ASSERT_TRUE(fresh);
    auto answered = github_skill_recipe("", kit(), "Kit", std::nullopt, *fresh);
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, pinned("skills/kit"));
}

} // namespace
} // namespace quv::live_catalog
