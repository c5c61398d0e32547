/*
 * Follows an install recipe from page text to stored record. The parsing functions are tested
 * alone first, on small strings: the JSON embedded in a page, pinned links, registry commands and
 * server commands. The GitHub lookup then runs against FakeApi, which answers from a map and logs
 * the paths it was asked for. Last, ResolveTest runs the whole resolve call over HTTP against a
 * fake site and looks at what the catalog remembers afterwards. An empty optional stands for "no
 * recipe" throughout.
 */
#include <map>

#include <gtest/gtest.h>

#include "fakes/site/fake_site.h"
#include "live_catalog/live_catalog.h"
#include "live_catalog/live_fixture.h"
#include "live_catalog/resolve.h"
#include "support/temp_folder.h"

namespace quv::live_catalog {
namespace {

using json = nlohmann::json;

// Forty hex digits, the length of a full commit id, so it passes as a pin where a branch name such
// as "main" does not.
const std::string sha_a = std::string(40, 'a');

std::string link(const std::string& repo, const std::string& ref, const std::string& path)
{
    // The web address comes from the compiled-in endpoints instead of a literal, so the links keep
    // matching if that value changes.
    return "<a href=\"" + util::http::Endpoints::compiled_in().github_web + "/" + repo + "/blob/" + ref + "/"
        + path + "\">x</a>";
}

// The slug given to live_item stays "kit" whatever the name is, so a case can vary the name alone.
core::Item skill(const std::string& name, const std::string& repo = "owner/kit")
{
    auto item = testing::live_item("kit", repo);
    item.name = name;
    return item;
}

TEST(PageData, OnlyTheExactMarkerWithJsonCounts)
{
    // The marker stops before the closing ">" so that each case can finish the tag its own way:
    // with another attribute, with a stray "<b>", or with a longer id. The case on `{}` has valid
    // JSON but no closing script tag, and that alone is enough to refuse it.
    const std::string marker = R"(<script type="application/json" id="kur-veri")";
    EXPECT_EQ(page_data("x" + marker + R"(>{"a":[1]}</script>)"), json({ { "a", { 1 } } }));
    EXPECT_EQ(page_data(marker + R"( nonce="n">{"a":1}</script>)"), json({ { "a", 1 } }));
    EXPECT_FALSE(page_data(R"(<script type="application/json" id="kur-veri-2">{}</script>)"));
    EXPECT_FALSE(page_data(marker + R"(<b>{}</script>)"));
    EXPECT_FALSE(page_data(marker + R"(>{broken</script>)"));
    EXPECT_FALSE(page_data(marker + R"(>{})"));
    EXPECT_FALSE(page_data("<html></html>"));
}

TEST(FolderName, FromTheSlug)
{
    EXPECT_EQ(folder_name("My_Kit"), "my-kit");
    EXPECT_EQ(folder_name("kit"), "kit");
    // Capitals are lowered and an underscore becomes a hyphen, but a doubled or leading separator
    // is not repaired: the slug then has no folder name at all.
    EXPECT_FALSE(folder_name("a__b"));
    EXPECT_FALSE(folder_name("_kit"));
}

struct PinnedCase {
    const char* label;
    std::string html;
    core::Item working;
    std::optional<json> recipe;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const PinnedCase& c, std::ostream* out)
{
    *out << c.label;
}

class PinnedRecipes : public ::testing::TestWithParam<PinnedCase> { };

TEST_P(PinnedRecipes, TakeTheOnePinnedSkillLink)
{
    auto recipe = pinned_skill_recipe(GetParam().html, GetParam().working);
    // This has to be an ASSERT: if only one side had a value, the comparison below could
    // dereference an empty optional.
    ASSERT_EQ(recipe.has_value(), GetParam().recipe.has_value());
    if (recipe) {
        EXPECT_EQ(*recipe, *GetParam().recipe);
    }
}

json pinned(const std::string& revision, const std::string& directory, const std::string& repo = "owner/kit")
{
    // The tests compare whole objects, so a recipe with an extra or missing key fails as surely as
    // one with a wrong value.
    return { { "kind", "skill" }, { "repo", repo }, { "revision", revision }, { "directory", directory } };
}

// A SKILL.md at the repository root gives directory "." and beats the later link to x/SKILL.md.
// Otherwise a folder named like the skill wins over an earlier link to another folder. Without
// either, the link must be the only candidate: one/ and two/ together are ambiguous, while one/
// linked twice counts once. The repository is matched without regard to case, so Owner/KIT serves
// owner/kit. A name with a space gives nothing, even beside a root link that would do for "kit".
INSTANTIATE_TEST_SUITE_P(Cases, PinnedRecipes,
    ::testing::Values(
        PinnedCase { "root_at_once",
            link("owner/kit", sha_a, "SKILL.md") + link("owner/kit", std::string(40, 'b'), "x/SKILL.md"),
            skill("kit"), pinned(sha_a, ".") },
        // Pins are compared byte for byte later, so the revision is kept in lower case.
        PinnedCase { "upper_case_revision", link("Owner/KIT", std::string(40, 'A'), "skills/kit/SKILL.md"),
            skill("kit"), pinned(sha_a, "skills/kit") },
        PinnedCase { "named_folder_wins",
            link("owner/kit", std::string(40, 'b'), "other/SKILL.md")
                + link("owner/kit", sha_a, "a/kit/SKILL.md"),
            skill("kit"), pinned(sha_a, "a/kit") },
        PinnedCase { "two_unnamed",
            link("owner/kit", sha_a, "one/SKILL.md") + link("owner/kit", sha_a, "two/SKILL.md"), skill("kit"),
            std::nullopt },
        PinnedCase { "one_unnamed_twice",
            link("owner/kit", sha_a, "one/SKILL.md") + link("owner/kit", sha_a, "one/SKILL.md"), skill("kit"),
            pinned(sha_a, "one") },
        PinnedCase { "short_revision", link("owner/kit", "main", "SKILL.md"), skill("kit"), std::nullopt },
        PinnedCase { "other_repo", link("owner/other", sha_a, "SKILL.md"), skill("kit"), std::nullopt },
        PinnedCase { "escaping_path", link("owner/kit", sha_a, "../SKILL.md"), skill("kit"), std::nullopt },
        PinnedCase { "bad_name", link("owner/kit", sha_a, "SKILL.md"), skill("My Kit"), std::nullopt }));

TEST(RegistryRecipe, FromTheInstallCommand)
{
    // The item is passed as a variable because the function writes to it. "@someone/kit-skill" is
    // split into owner and slug, the trailing --force is ignored, and the item's source becomes
    // the registry page of that same skill.
    auto item = skill("kit");
    auto data = json { { "openclaw", { "clawhub install @someone/kit-skill --force" } } };
    auto recipe = registry_skill_recipe(data, item);
    ASSERT_TRUE(recipe);
    EXPECT_EQ((*recipe)["provider"], "clawhub");
    EXPECT_EQ((*recipe)["owner"], "someone");
    EXPECT_EQ((*recipe)["slug"], "kit-skill");
    EXPECT_EQ(
        item.source, util::http::Endpoints::compiled_in().skills_registry + "/someone/skills/kit-skill");
    auto other = skill("kit");
    EXPECT_FALSE(registry_skill_recipe(json { { "openclaw", { "clawhub install someone/kit" } } }, other));
    EXPECT_FALSE(registry_skill_recipe(std::nullopt, other));
    // Neither refused call may touch the source: it changes only together with a recipe. The first
    // was refused for lacking the "@" before the owner.
    EXPECT_EQ(other.source, skill("kit").source);
}

struct ServerCase {
    const char* label;
    json data;
    std::optional<json> recipe;
};

void PrintTo(const ServerCase& c, std::ostream* out)
{
    *out << c.label;
}

class ServerRecipes : public ::testing::TestWithParam<ServerCase> { };

TEST_P(ServerRecipes, FromThePageData)
{
    auto recipe = remote_server_recipe(GetParam().data, "kit-server");
    // The remote form is tried first and the local command only when it gives nothing. A refused
    // address therefore shows up in the table as local_recipe, not as an empty result.
    if (!recipe)
        recipe = stdio_server_recipe(GetParam().data);
    ASSERT_EQ(recipe.has_value(), GetParam().recipe.has_value()) << (recipe ? recipe->dump() : "");
    if (recipe) {
        EXPECT_EQ(*recipe, *GetParam().recipe);
    }
}

json remote(const std::string& name, const std::string& address)
{
    // The claude entry always carries a usable npx command, so that every case built here has
    // something to fall back on when its address or name is refused.
    return { { "codex", { "codex mcp add " + name + " --url " + address } }, { "antigravity", { address } },
        { "claude", { "claude mcp add kit -- npx -y kit-server" } } };
}

const json local_recipe = { { "kind", "mcp" },
    { "config", { { "type", "stdio" }, { "command", "npx" }, { "args", { "-y", "kit-server" } } } } };

json http_recipe(const std::string& url)
{
    return { { "kind", "mcp" }, { "config", { { "type", "http" }, { "url", url } } } };
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerRecipes,
    ::testing::Values(ServerCase { "remote", remote("kit-server", "https://mcp.example.com/mcp"),
                          http_recipe("https://mcp.example.com/mcp") },
        ServerCase { "name_begins_slug", remote("kit", "https://MCP.example.com"),
            http_recipe("https://mcp.example.com/") },
        ServerCase {
            "name_longer_than_slug", remote("kit-server-2", "https://mcp.example.com/mcp"), local_recipe },
        ServerCase { "port", remote("kit", "https://mcp.example.com:8443/mcp"), local_recipe },
        ServerCase { "user", remote("kit", "https://me@mcp.example.com/mcp"), local_recipe },
        ServerCase { "fragment", remote("kit", "https://mcp.example.com/mcp#x"), local_recipe },
        ServerCase { "ip_host", remote("kit", "https://10.0.0.1/mcp"), local_recipe },
        ServerCase { "local_host", remote("kit", "https://kit.local/mcp"), local_recipe },
        ServerCase { "plain_http", remote("kit", "http://mcp.example.com/mcp"), local_recipe },
        ServerCase { "stdio_flag_and_package",
            json { { "claude", { "claude mcp add kit --  npx   -y kit-server" } } }, local_recipe },
        ServerCase { "stdio_dollar", json { { "claude", { "claude mcp add kit -- npx -y kit $HOME" } } },
            std::nullopt },
        ServerCase { "stdio_url_package",
            json { { "claude", { "claude mcp add kit -- npx -y https://x.example/p.tgz" } } }, std::nullopt },
        ServerCase { "stdio_no_args", json { { "claude", { "claude mcp add kit -- npx" } } }, std::nullopt },
        ServerCase { "nothing", json::object(), std::nullopt }));

TEST(ClosestSkillFolder, PrefersTheShallowestNamedFolder)
{
    std::vector<std::string> wanted { "kit", "my-kit", "repo" };
    // Names match without regard to case. skills/kit and x/KIT are equally deep and the shorter
    // path wins, although it is listed later; a/b/kit is one level too deep.
    EXPECT_EQ(closest_skill_folder({ "a/b/kit", "skills/kit", "x/KIT" }, wanted), "x/KIT");
    // Same depth and same length, so the first one listed is kept.
    EXPECT_EQ(closest_skill_folder({ "zz/kit", "yy/kit", "skills/my-kit/kit" }, wanted), "zz/kit");
    // With no named folder the root is preferred, then a folder that stands alone; two unnamed
    // ones give nothing.
    EXPECT_EQ(closest_skill_folder({ "one", "." }, wanted), ".");
    EXPECT_EQ(closest_skill_folder({ "one" }, wanted), "one");
    EXPECT_FALSE(closest_skill_folder({ "one", "two" }, wanted));
    // A cut tree never falls back to a folder that is not named like the skill.
    EXPECT_EQ(closest_skill_folder({ "skills/kit" }, wanted, true), "skills/kit");
    EXPECT_FALSE(closest_skill_folder({ "one" }, wanted, true));
    // The root counts as unnamed here too, so it is refused like "one" when the last argument is
    // true.
    EXPECT_FALSE(closest_skill_folder({ "one", "." }, wanted, true));
}

class FakeApi final : public pin_check::Api {
public:
    std::optional<pin_check::ApiAnswer> get(std::string_view path) override
    {
        // Logged before the lookup, so the list also holds paths that end in a 404.
        asked.emplace_back(path);
        auto found = answers.find(std::string(path));
        // A path without an entry is an answered 404, not an empty optional, which would be the
        // other way for a request to fail.
        if (found == answers.end())
            return pin_check::ApiAnswer { 404, "{}" };
        return pin_check::ApiAnswer { 200, found->second.dump() };
    }

    // Keys are matched as whole strings, including the query, so "?recursive=1" must be part of
    // the tree path.
    std::map<std::string, json> answers;
    std::vector<std::string> asked;
};

TEST(GithubRecipe, PinsTheDefaultBranchAndFindsTheFolder)
{
    FakeApi github;
    github.answers["/repos/owner/kit"] = { { "default_branch", "main" } };
    // The commit id arrives in capitals while the tree below is filed under the lower-case form.
    // Unless the id is lowered before the next request, that request gets a 404 and no recipe
    // results.
    github.answers["/repos/owner/kit/commits/main"] = { { "sha", std::string(40, 'C') } };
    // Only files count as candidates. The "kit" entry is shallower than skills/kit but is a tree,
    // not a SKILL.md blob, so it must not win.
    github.answers["/repos/owner/kit/git/trees/" + std::string(40, 'c') + "?recursive=1"] = { { "tree",
        { { { "type", "blob" }, { "path", "skills/kit/SKILL.md" } },
            { { "type", "blob" }, { "path", "skills/deep/kit/SKILL.md" } },
            { { "type", "tree" }, { "path", "kit" } } } } };
    auto recipe = github_skill_recipe("", skill("kit"), "Kit", std::nullopt, github);
    ASSERT_TRUE(recipe);
    EXPECT_EQ(*recipe, pinned(std::string(40, 'c'), "skills/kit"));
    // One request each for the default branch, its commit and the tree; the empty page offers no
    // link to shorten the way.
    EXPECT_EQ(github.asked.size(), 3u);
}

TEST(GithubRecipe, ACutTreeWithoutANamedFolderGivesNothing)
{
    FakeApi github;
    github.answers["/repos/owner/kit"] = { { "default_branch", "main" } };
    github.answers["/repos/owner/kit/commits/main"] = { { "sha", sha_a } };
    github.answers["/repos/owner/kit/git/trees/" + sha_a + "?recursive=1"]
        = { { "truncated", true }, { "tree", { { { "type", "blob" }, { "path", "other/SKILL.md" } } } } };
    // In a truncated tree "other" may look like the only skill folder merely because the rest was
    // cut off, so it is not taken.
    EXPECT_FALSE(github_skill_recipe("", skill("kit"), "kit", std::nullopt, github));
    // The same tree marked complete makes "other" the sole candidate, and the folder name passed
    // in is added to the recipe.
    github.answers["/repos/owner/kit/git/trees/" + sha_a + "?recursive=1"]["truncated"] = false;
    EXPECT_EQ(github_skill_recipe("", skill("kit"), "kit", "kit-folder", github),
        json({ { "kind", "skill" }, { "repo", "owner/kit" }, { "revision", sha_a }, { "directory", "other" },
            { "folder", "kit-folder" } }));
}

TEST(GithubRecipe, StartsFromTheOneLinkedRef)
{
    FakeApi github;
    // The commit is the only path with an answer. The link supplies both the ref and the
    // directory, so "v2" just has to be turned into a commit id, without asking for the default
    // branch or the tree.
    github.answers["/repos/owner/kit/commits/v2"] = { { "sha", sha_a } };
    auto recipe = github_skill_recipe(
        link("owner/kit", "v2", "pkg/kit/SKILL.md"), skill("kit"), "kit", std::nullopt, github);
    ASSERT_TRUE(recipe);
    EXPECT_EQ(*recipe, pinned(sha_a, "pkg/kit"));
    EXPECT_EQ(github.asked, std::vector<std::string> { "/repos/owner/kit/commits/v2" });
}

class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        site.server().serve("/k/kit-server", 200,
            R"(<html><script type="application/json" id="kur-veri">)"
                + remote("kit-server", "https://mcp.example.com/mcp").dump() + "</script></html>",
            "text/html");
        // These two bytes are not valid UTF-8, so the page fails although its status is 200.
        site.server().serve("/k/bad-bytes", 200, "\xff\xfe", "text/html");
        site.server().serve("/k/plain", 200, "<html>no data</html>", "text/html");
        site.start();
        auto endpoints = testing::unreachable_endpoints();
        // Only the site's address and its CA file are replaced; the other endpoints stay as
        // unreachable_endpoints() made them.
        endpoints.site = site.base_url();
        endpoints.ca_file = site.ca_file();
        live = *LiveCatalog::create(temp.path(), testing::shared_of({}), endpoints);
    }

    // Members are built in this order and destroyed in reverse: site needs temp.path() in its
    // initialiser, and the folder has to outlast both the site and the catalog.
    quv::testing::TempFolder temp;
    fakes::FakeSite site { temp.path() };
    std::shared_ptr<LiveCatalog> live;
};

TEST_F(ResolveTest, AServerPageGivesItsRemoteRecipeAndTheRecordIsKept)
{
    auto item = testing::live_item("kit-server");
    item.type = "mcp";
    auto resolved = live->resolve({ item, "kit-server" });
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(resolved->install, http_recipe("https://mcp.example.com/mcp"));
    // The record is remembered with the new recipe in it, under the same id as the item.
    EXPECT_EQ(live->find("quv-live:kit-server")->item.install, resolved->install);
    EXPECT_EQ(site.server().requests().back().header("Accept"), "text/html");
}

TEST_F(ResolveTest, FailuresChangeNothing)
{
    auto with_recipe = testing::live_item("a.b");
    with_recipe.install = json { { "kind", "mcp" } };
    // An item that already has a recipe comes back as it is, before its slug is looked at: "a.b"
    // is refused on the next line.
    EXPECT_EQ(live->resolve({ with_recipe, "a.b" })->install, with_recipe.install);
    EXPECT_EQ(live->resolve({ testing::live_item("x"), "a.b" }).error(), "Invalid QUV catalog identifier.");
    EXPECT_EQ(live->resolve({ testing::live_item("x"), std::string(161, 'x') }).error(),
        "Invalid QUV catalog identifier.");
    // The three calls above were settled without a request. The two below do reach the site, and a
    // failed page leaves no record behind.
    EXPECT_TRUE(site.server().requests().empty());
    EXPECT_FALSE(live->resolve({ testing::live_item("bad-bytes"), "bad-bytes" }));
    EXPECT_FALSE(live->resolve({ testing::live_item("missing"), "missing" }));
    EXPECT_FALSE(live->find("quv-live:bad-bytes"));
    EXPECT_FALSE(live->find("quv-live:missing"));
}

TEST_F(ResolveTest, AnMcpPageWithoutDataAnswersTheItemWithoutARecipe)
{
    site.server().requests();
    auto item = testing::live_item("plain");
    item.type = "mcp";
    auto resolved = live->resolve({ item, "plain" });
    ASSERT_TRUE(resolved) << resolved.error();
    // A readable page without data is not an error for a server item: it is answered and
    // remembered, just without a recipe.
    EXPECT_FALSE(resolved->install);
    EXPECT_TRUE(live->find("quv-live:plain"));
}

} // namespace
} // namespace quv::live_catalog
