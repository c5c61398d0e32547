/*
 * Tests the checks and small derivations that stand between an item and a GitHub contents address.
 * Repository names and paths are checked by shape, the skill folder and pinned commit are taken
 * from the install recipe, and contents_url joins the parts after checking the path again.
 */
#include "source/reader/paths.h"

#include <gtest/gtest.h>

#include "source/reader/addresses.h"
#include "support/result_assertions.h"

namespace quv::source {
namespace {

TEST(ValidRepo, TakesOwnerAndNameOnly)
{
    // Only a whole segment of one or two dots is refused, so a/..b is a valid repository while
    // a/.. is not.
    for (const char* good : { "acme/deck", "A-b_c.d/x.y", "a/..b" })
        EXPECT_TRUE(valid_repo(good)) << good;
    for (const char* bad : { "", "acme", "acme/", "/deck", "a/b/c", "a/..", "./b", "a/b c", "a/b%2F", "a/ü" })
        EXPECT_FALSE(valid_repo(bad)) << bad;
}

TEST(ValidPath, RefusesWhatCouldLeaveOrBendAnAddress)
{
    // The empty path is valid and stands for the top of the repository, as the last contents_url
    // cases show.
    for (const char* good : { "", "SKILL.md", "skills/deck/a b.md", "ünïcode/ç.txt", "a/.hidden" })
        EXPECT_TRUE(valid_path(good)) << good;
    // The explicit length keeps the nul and the b; without it the string would be just a, which is
    // a valid path.
    std::string nul("a\0b", 3);
    // Besides dot segments, empty segments and address characters, the rows cover control
    // characters: tab, 0x7f, and U+0085, which takes the two bytes c2 85 in UTF-8.
    for (const std::string& bad : { std::string("/a"), std::string("a/"), std::string("a//b"),
             std::string("./a"), std::string("a/../b"), std::string(".."), std::string("a#b"),
             std::string("a%2e"), std::string("c:x"), std::string("a?b"), std::string("a\\b"), nul,
             std::string("a\tb"), std::string("a\x7f"), std::string("a\xc2\x85"), std::string(1'025, 'a') }) {
        QUV_ASSERT_ERROR(valid_path(bad), "Geçersiz kaynak dosya yolu.");
    }
    // Together with the 1,025 byte row above, this marks 1,024 as the last accepted length.
    EXPECT_TRUE(valid_path(std::string(1'024, 'a')));
}

TEST(InsideFolder, MatchesWholeSegments)
{
    EXPECT_TRUE(inside_folder("", "anything"));
    EXPECT_TRUE(inside_folder("skills/deck", "skills/deck"));
    EXPECT_TRUE(inside_folder("skills/deck", "skills/deck/SKILL.md"));
    // A plain prefix test would accept deckhand, since it begins with deck; the match has to end
    // at a slash or at the end of the path.
    EXPECT_FALSE(inside_folder("skills/deck", "skills/deckhand/SKILL.md"));
    EXPECT_FALSE(inside_folder("skills/deck", "skills"));
    EXPECT_FALSE(inside_folder("skills/deck", ""));
}

core::Item with_recipe(const char* recipe)
{
    core::Item item;
    item.install = nlohmann::json::parse(recipe);
    return item;
}

TEST(SkillRoot, TrimsSlashesAndIgnoresWhatIsNotText)
{
    EXPECT_EQ(skill_root(with_recipe(R"({"directory":"/skills/deck/"})")), "skills/deck");
    EXPECT_EQ(skill_root(with_recipe(R"({"directory":"skills/deck"})")), "skills/deck");
    // Only the ends are trimmed. The inner double slash survives here, so that the later path
    // check can refuse it.
    EXPECT_EQ(skill_root(with_recipe(R"({"directory":"skills//deck"})")), "skills//deck");
    EXPECT_EQ(skill_root(with_recipe(R"({"directory":"///"})")), "");
    EXPECT_EQ(skill_root(with_recipe(R"({"directory":5})")), "");
    EXPECT_EQ(skill_root(core::Item {}), "");
}

TEST(PinnedRevision, IsFortyHexDigitsOfTheRecipe)
{
    std::string upper(40, 'A');
    // Uppercase digits count as hex and come back unchanged, which matters to callers that compare
    // revisions as text.
    EXPECT_EQ(pinned_revision(with_recipe((R"({"revision":")" + upper + "\"}").c_str())), upper);
    EXPECT_FALSE(pinned_revision(with_recipe(R"({"revision":"main"})")));
    EXPECT_FALSE(pinned_revision(with_recipe((R"({"revision":")" + std::string(40, 'g') + "\"}").c_str())));
    EXPECT_FALSE(pinned_revision(core::Item {}));
}

TEST(ContentsUrl, EncodesEachSegmentAndAddsTheRevision)
{
    // The space and ü are percent-encoded, while + and & stay as they are because they have no
    // special meaning in a path. Slashes between segments must not be encoded.
    QUV_ASSERT_OK_AND_ASSIGN(auto url,
        contents_url("https://api.github.com", "acme/deck", "skills/a b/ü+&.md", std::string(40, 'a')));
    EXPECT_EQ(url.href(),
        "https://api.github.com/repos/acme/deck/contents/skills/a%20b/%C3%BC+&.md?ref="
            + std::string(40, 'a'));
    // An empty path must leave no slash after contents.
    QUV_ASSERT_OK_AND_ASSIGN(auto root, contents_url("https://api.github.com", "acme/deck", "", "r"));
    EXPECT_EQ(root.href(), "https://api.github.com/repos/acme/deck/contents?ref=r");
    QUV_ASSERT_ERROR(
        contents_url("https://api.github.com", "acme/deck", "a/../b", "r"), "Geçersiz kaynak dosya yolu.");
}

} // namespace
} // namespace quv::source
