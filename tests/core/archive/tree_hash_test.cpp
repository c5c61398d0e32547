/*
 * Checks tree_hash on real folders: the digest must depend on the paths and contents of files and
 * on nothing else, and links or unreadable paths must give an error. The fixture writes files
 * below a "skill" folder and hashes that folder, while expected_hash() rebuilds the digest from a
 * list of files, which pins the byte format itself. Most tests take a hash, change one aspect of
 * the tree and compare again.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/archive/tree_hash.h"
#include "support/result_assertions.h"
#include "support/temp_folder.h"
#include "util/crypto/digest.h"
#include "util/crypto/hex.h"

namespace quv::core {
namespace {

namespace fs = std::filesystem;

class TreeHashTest : public ::testing::Test {
protected:
    // Creates missing parent folders and replaces the content of an existing file, which the tests
    // use to change a tree in place.
    fs::path write(const std::string& relative, const std::string& bytes)
    {
        fs::path path = m_root.path() / "skill" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path skill() const { return m_root.path() / "skill"; }
    // For trees that must hash; tests that expect an error call tree_hash directly.
    std::string hash() { return QUV_MUST(tree_hash(skill())); }

    testing::TempFolder m_root;
};

// Feeds, for each file, the path length, the path and the digest of the content. It does not sort,
// so callers must list the files in the order tree_hash visits them.
std::string expected_hash(const std::vector<std::pair<std::string, std::string>>& files)
{
    util::crypto::Sha256 tree;
    for (const auto& [path, bytes] : files) {
        std::string length(8, '\0');
        // Writes the length as eight bytes, highest first: for "a/b" the size 3 lands in length[7]
        // and the other bytes stay zero.
        for (int i = 0; i < 8; ++i)
            length[7 - i] = static_cast<char>((path.size() >> (8 * i)) & 0xFF);
        tree.update(length);
        tree.update(path);
        tree.update(util::crypto::sha256(bytes));
    }
    return util::crypto::to_hex(tree.finish());
}

TEST_F(TreeHashTest, AnEmptyFolderIsTheDigestOfNothing)
{
    // Nested folders without files feed nothing, so the result equals the digest of an empty
    // input.
    fs::create_directories(skill() / "empty" / "inner");
    EXPECT_EQ(hash(), util::crypto::sha256_hex(""));
}

TEST_F(TreeHashTest, FeedsLengthPathAndContentDigestInComponentOrder)
{
    // Created in the reverse of the expected order, so an order taken from creation would fail.
    write("a-c", "second");
    write("a/b", "first");
    write("SKILL.md", "# s");
    // "SKILL.md" < "a" by bytes; "a/b" before "a-c" since the component "a"
    // sorts before "a-c".
    EXPECT_EQ(hash(), expected_hash({ { "SKILL.md", "# s" }, { "a/b", "first" }, { "a-c", "second" } }));
}

TEST_F(TreeHashTest, IgnoresTimesModesAndEmptyFolders)
{
    auto file = write("SKILL.md", "# s");
    write("scripts/run.sh", "echo");
    std::string before = hash();
    ::chmod(file.c_str(), 0700);
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(48));
    fs::create_directories(skill() / "new-empty-folder");
    EXPECT_EQ(hash(), before);
}

TEST_F(TreeHashTest, SeesRenamesMovedBytesAndEmptyFiles)
{
    write("a.md", "abc");
    write("b.md", "def");
    std::string original = hash();

    // Renaming there and back must restore the first hash, which shows that only the present name
    // counts.
    fs::rename(skill() / "b.md", skill() / "c.md");
    std::string renamed = hash();
    EXPECT_NE(renamed, original);
    fs::rename(skill() / "c.md", skill() / "b.md");
    EXPECT_EQ(hash(), original);

    // Moves one byte across the file boundary: "abc" + "def" and "ab" + "cdef" join to the same
    // text, so only hashing each file apart tells them apart.
    write("a.md", "ab");
    write("b.md", "cdef");
    EXPECT_NE(hash(), original);
    // Restores both files so that the empty file is the only difference left.
    write("a.md", "abc");
    write("b.md", "def");

    write("empty.md", "");
    EXPECT_NE(hash(), original);
}

TEST_F(TreeHashTest, ContentThatLooksLikeTheNextPathCannotCollide)
{
    // Under a plain "path NUL contents" stream both trees would feed the
    // same bytes: a = "xb\0y" vs a = "x" then b = "y".
    write("a", std::string("x") + "b" + std::string(1, '\0') + "y");
    std::string one = hash();
    fs::remove_all(skill());
    write("a", "x");
    write("b", "y");
    EXPECT_NE(hash(), one);
}

TEST_F(TreeHashTest, RefusesASymbolicLinkInside)
{
    write("SKILL.md", "# s");
    fs::create_symlink("/etc/hostname", skill() / "link");
    QUV_ASSERT_ERROR(tree_hash(skill()), "Skill içine sembolik bağlantı eklenmiş.");
}

TEST_F(TreeHashTest, RefusesAFolderReachedThroughASymbolicLink)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "links owned by the superuser are trusted";
    write("SKILL.md", "# s");
    // The link leads to a folder that would hash without error, so the refusal can come only from
    // the link in the path.
    fs::create_directory_symlink(skill(), m_root.path() / "alias");
    QUV_ASSERT_ERROR(tree_hash(m_root.path() / "alias"), "Sembolik bağlantı içeren hedefe yazılamaz.");
}

TEST_F(TreeHashTest, AMissingFolderGivesTheWalkersText)
{
    auto result = tree_hash(m_root.path() / "missing");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
        "IO error for operation on " + (m_root.path() / "missing").string()
            + ": No such file or directory (os error 2)");
}

TEST_F(TreeHashTest, AnUnreadableFileGivesTheSystemsText)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    auto file = write("secret", "x");
    ::chmod(file.c_str(), 0);
    QUV_ASSERT_ERROR(tree_hash(skill()), "Permission denied (os error 13)");
}

} // namespace
} // namespace quv::core
