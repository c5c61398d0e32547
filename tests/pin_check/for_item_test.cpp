/*
 * Checks the pin check made for one catalog item, from its install recipe down to requests against
 * a fake GitHub server. The result has three values besides an error: none when there is nothing
 * to check, true when the commit was confirmed, and false when GitHub gave no usable answer. A
 * commit known to be missing from the repository is an error that stops the install. The tests
 * prepare the answers, start the server and then check.
 */
#include <gtest/gtest.h>

#include "fakes/http/fake_github.h"
#include "pin_check/cache.h"
#include "pin_check/for_item.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"

namespace quv::pin_check {
namespace {

const std::string revision = "0123456789abcdef0123456789abcdef01234567";
// Compared word for word, including the bracketed code in front.
const std::string unreachable = "[pin-unreachable] Sabit sürüm bu deponun ana dalında ya da etiketlerinde "
                                "bulunamadı (başka bir çatala ait olabilir); kurulum durduruldu.";

// No recipe at all and a recipe that is JSON null are different inputs; the optional lets a test
// build both.
core::Item item_with(std::optional<nlohmann::json> recipe)
{
    core::Item item;
    item.id = "quv-live:tools";
    item.type = "skill";
    item.install = std::move(recipe);
    return item;
}

core::Item pinned(const std::string& repo = "acme/tools")
{
    return item_with(nlohmann::json {
        { "kind", "skill" }, { "repo", repo }, { "revision", revision }, { "directory", "." } });
}

// The cache lives in a support folder of its own, beside whatever the fake server keeps in the
// temporary folder.
class ForItemTest : public ::testing::Test {
protected:
    ForItemTest()
        : m_github(m_folder.path())
    {
        std::filesystem::create_directory(support());
    }

    std::filesystem::path support() const { return m_folder.path() / "support"; }
    Result<std::optional<bool>> check(const core::Item& item)
    {
        return for_item(support(), item, m_github.endpoints());
    }

    // Declared before the server, which takes its path on construction. The reverse order would
    // read a folder not yet made.
    testing::TempFolder m_folder;
    fakes::FakeGitHub m_github;
};

TEST_F(ForItemTest, ItemsWithoutAPinnedSkillRecipeAreNotChecked)
{
    // Started although no request is expected, so that an unwanted one would be recorded and seen
    // below.
    m_github.start();
    // In turn: no recipe, a null recipe, another kind, a skill that names a provider instead of a
    // repository, and a revision that is not a string.
    for (const auto& item : { item_with(std::nullopt), item_with(nlohmann::json(nullptr)),
             item_with(nlohmann::json { { "kind", "mcp" }, { "repo", "a/b" }, { "revision", revision } }),
             item_with(nlohmann::json {
                 { "kind", "skill" }, { "provider", "clawhub" }, { "owner", "a" }, { "slug", "b" } }),
             item_with(nlohmann::json { { "kind", "skill" }, { "repo", "a/b" }, { "revision", 7 } }) }) {
        QUV_ASSERT_OK_AND_ASSIGN(auto verdict, check(item));
        EXPECT_EQ(verdict, std::nullopt);
    }
    EXPECT_TRUE(m_github.server().requests().empty());
}

TEST_F(ForItemTest, AConfirmedCommitIsVerified)
{
    m_github.repository("acme/tools", "main");
    m_github.compare("acme/tools", "main", revision, 200, "behind");
    m_github.start();
    QUV_ASSERT_OK_AND_ASSIGN(auto verdict, check(pinned()));
    EXPECT_EQ(verdict, true);
    // The verdict is stored under repository@revision in the support folder.
    EXPECT_TRUE(load_cache(support()).at("acme/tools@" + revision).reachable);
}

TEST_F(ForItemTest, ACommitOnlyInAForkStopsTheInstall)
{
    m_github.repository("acme/tools", "main");
    m_github.compare("acme/tools", "main", revision, 404);
    // The tag points at another commit, so it does not settle the matter by itself and the
    // comparison with v1 below has to be asked.
    m_github.tags("acme/tools", { { "v1", std::string(40, 'e') } });
    m_github.compare("acme/tools", "v1", revision, 200, "diverged");
    m_github.start();
    QUV_ASSERT_ERROR(check(pinned()), unreachable);
}

TEST_F(ForItemTest, RateLimitsAndServerErrorsLeaveItUnverified)
{
    m_github.rate_limit("/repos/acme/tools");
    m_github.repository("acme/broken", "main");
    m_github.answer("/repos/acme/broken/compare/main..." + revision + "?per_page=1", 500, "{}");
    m_github.start();
    for (const char* repo : { "acme/tools", "acme/broken" }) {
        QUV_ASSERT_OK_AND_ASSIGN(auto verdict, check(pinned(repo)));
        EXPECT_EQ(verdict, false) << repo;
    }
    // An undecided result is not stored, so a later check asks GitHub again.
    EXPECT_TRUE(load_cache(support()).empty());
}

TEST_F(ForItemTest, ARedirectToAnotherHostLeavesItUnverified)
{
    // The same server under another host name: the redirect could be reached but must not be
    // followed, and a bare 301 decides nothing.
    m_github.redirect("/repos/acme/tools", 301,
        "https://localhost:" + std::to_string(m_github.server().port()) + "/repos/x/y");
    m_github.start();
    QUV_ASSERT_OK_AND_ASSIGN(auto verdict, check(pinned()));
    EXPECT_EQ(verdict, false);
}

} // namespace
} // namespace quv::pin_check
