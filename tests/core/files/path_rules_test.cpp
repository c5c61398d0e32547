/*
 * Pins down which relative paths and skill names are accepted, and when a path is refused because
 * of a symbolic link. The path and name rules are tables of inputs with the expected verdict, one
 * test per row, and need no files. The link rules work on the disk, in a temporary folder or on a
 * link the system already has. Refusal texts are compared in full, so a change of wording must be
 * made here too.
 */
#include "core/files/path_rules.h"

#include <gtest/gtest.h>

#include "core/support/files.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using quv::testing::TempFolder;

struct RelativeCase {
    std::string_view text;
    bool safe;
};

class SafeRelative : public ::testing::TestWithParam<RelativeCase> { };

TEST_P(SafeRelative, follows_the_portable_path_rules)
{
    auto [text, safe] = GetParam();
    auto result = safe_relative(text);
    if (safe) {
        EXPECT_TRUE(result.has_value()) << text;
    } else {
        // Stops here on a wrongly accepted path, since the next line reads an error that a
        // successful result does not hold.
        ASSERT_FALSE(result.has_value()) << text;
        EXPECT_EQ(result.error(), "Güvensiz dosya yolu.");
    }
}

// Reserved device names are probed from both sides: "COM1" and "lpt9.txt" fail, while "COM0",
// "com10" and "console" pass, so neither a bare prefix nor any digit is enough. Case and an
// extension make no difference, as "Aux" and "x/nul.md" show. The row with a zero byte gives its
// length, 3, because a view made from the literal alone would end after "a", a harmless name.
INSTANTIATE_TEST_SUITE_P(Cases, SafeRelative,
    ::testing::Values(RelativeCase { "a/b/SKILL.md", true }, RelativeCase { ".hidden/file", true },
        RelativeCase { "a b/c", true }, RelativeCase { "nullable", true }, RelativeCase { "COM0", true },
        RelativeCase { "com10", true }, RelativeCase { "console", true }, RelativeCase { "dir/lpt", true },
        RelativeCase { "", false }, RelativeCase { "/etc/passwd", false }, RelativeCase { "a//b", false },
        RelativeCase { "a/", false }, RelativeCase { "./a", false }, RelativeCase { "a/../b", false },
        RelativeCase { "..", false }, RelativeCase { "a\\b", false }, RelativeCase { "c:x", false },
        RelativeCase { std::string_view("a\0b", 3), false }, RelativeCase { "a./b", false },
        RelativeCase { "a/b ", false }, RelativeCase { "NUL", false }, RelativeCase { "x/nul.md", false },
        RelativeCase { "COM1", false }, RelativeCase { "lpt9.txt", false }, RelativeCase { "con.txt", false },
        RelativeCase { "Aux", false }, RelativeCase { "prn", false }));

// Owns its text, unlike the views above, because the rows of 64 and 65 letters are built at run
// time and a view of them would dangle.
struct NameCase {
    std::string text;
    bool valid;
};

class ValidSkillName : public ::testing::TestWithParam<NameCase> { };

TEST_P(ValidSkillName, accepts_only_lower_case_hyphenated_names)
{
    EXPECT_EQ(valid_skill_name(GetParam().text), GetParam().valid) << GetParam().text;
}

// The length limit is held from both sides: 64 letters pass, 65 fail.
INSTANTIATE_TEST_SUITE_P(Cases, ValidSkillName,
    ::testing::Values(NameCase { "a", true }, NameCase { "pdf-tools", true }, NameCase { "v2", true },
        NameCase { std::string(64, 'a'), true }, NameCase { "", false }, NameCase { "-a", false },
        NameCase { "a-", false }, NameCase { "a--b", false }, NameCase { "A", false },
        NameCase { "a_b", false }, NameCase { "caf\xC3\xA9", false },
        NameCase { std::string(65, 'a'), false }, NameCase { "a b", false }));

TEST(RefuseSymlinks, accepts_paths_that_do_not_exist_yet)
{
    TempFolder folder;
    QUV_ASSERT_OK(refuse_symlinks(folder.path() / "missing/deeper/file.json"));
}

TEST(RefuseSymlinks, refuses_a_user_link_anywhere_on_the_path)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "real");
    quv::testing::make_user_link(folder.path() / "real", folder.path() / "link");
    QUV_ASSERT_ERROR(refuse_symlinks(folder.path() / "link"), "Sembolik bağlantı içeren hedefe yazılamaz.");
    // Nothing exists below the link, so the refusal has to come from a parent of the path, not
    // from its last part.
    QUV_ASSERT_ERROR(
        refuse_symlinks(folder.path() / "link/a/b.json"), "Sembolik bağlantı içeren hedefe yazılamaz.");
    QUV_ASSERT_OK(refuse_symlinks(folder.path() / "real/a/b.json"));
}

// A check that followed the link would find nothing there and take the path for a missing one,
// which is accepted.
TEST(RefuseSymlinks, refuses_a_dangling_link)
{
    TempFolder folder;
    quv::testing::make_user_link(folder.path() / "nowhere", folder.path() / "dangling");
    QUV_ASSERT_ERROR(
        refuse_symlinks(folder.path() / "dangling"), "Sembolik bağlantı içeren hedefe yazılamaz.");
}

TEST(RefuseSymlinks, accepts_links_owned_by_the_superuser)
{
    std::error_code error;
    std::filesystem::path system_link;
    for (auto candidate : { "/bin", "/lib", "/sbin", "/lib64" }) {
        struct stat status { };
        // lstat looks at the link itself; stat would describe the folder it leads to and never
        // report a link.
        if (::lstat(candidate, &status) == 0 && S_ISLNK(status.st_mode) && status.st_uid == 0) {
            system_link = candidate;
            break;
        }
    }
    if (system_link.empty())
        GTEST_SKIP() << "no root-owned link at the top of this disk";
    QUV_ASSERT_OK(refuse_symlinks(system_link / "quv-missing-file"));
    // Only above the path: the path itself is never a link.
    QUV_ASSERT_ERROR(refuse_symlinks(system_link), "Sembolik bağlantı içeren hedefe yazılamaz.");
}

} // namespace
} // namespace quv::core
