/*
 * Runs extract_skill and extract_skill_flat on zip archives built in memory, checking which files
 * come out, under which paths, and with which text a bad archive is refused. extract_skill takes a
 * directory below the archive's top folder, whereas extract_skill_flat uses the entry names whole.
 * Successful cases go through paths() to compare names and order; the refusals of extract_skill
 * are mostly rows of one table run by a single parameterised test. Each test builds its own
 * archives, so no state passes between them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/archive/extract.h"
#include "fakes/archive/zip_builder.h"
#include "support/result_assertions.h"

namespace quv::core {
namespace {

using fakes::github_archive;
using fakes::ZipBuilder;

// The size tests count in this unit: a file of 20 * mib = 20,971,520 bytes passes and one byte
// more is refused.
constexpr std::uint64_t mib = 1024 * 1024;

// Keeps the order of the result, so comparing with a list also catches reordered, missing and
// extra files.
std::vector<std::string> paths(const std::vector<ExtractedFile>& files)
{
    std::vector<std::string> out;
    for (const auto& file : files)
        out.push_back(file.path);
    return out;
}

TEST(ExtractSkill, TheWholeTreeBelowTheTopFolderForDot)
{
    auto archive
        = github_archive({ { "SKILL.md", "# skill" }, { "scripts/run.sh", "echo" }, { "README.md", "r" } })
              .build();

    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill(archive, "."));

    // The order is that of the archive, not alphabetical: README.md stays last.
    EXPECT_EQ(paths(files), (std::vector<std::string> { "SKILL.md", "scripts/run.sh", "README.md" }));
    EXPECT_EQ(files[0].bytes, "# skill");
}

TEST(ExtractSkill, ADirectoryPicksItsSubtreeAndDropsThePrefix)
{
    // "skills/xy" starts with the same characters as "skills/x" but is not below it, so a plain
    // string prefix test would wrongly let its SKILL.md in.
    auto archive
        = github_archive({ { "SKILL.md", "top" }, { "skills/x/SKILL.md", "x" }, { "skills/x/lib/a.py", "a" },
                             { "skills/xy/SKILL.md", "other" }, { "skills/README.md", "r" } })
              .build();

    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill(archive, "skills/x"));

    EXPECT_EQ(paths(files), (std::vector<std::string> { "SKILL.md", "lib/a.py" }));
    EXPECT_EQ(files[0].bytes, "x");
}

TEST(ExtractSkill, NamesWithoutATopFolderAndFoldersAreSkipped)
{
    // "stray.md" has no slash and so no top folder to strip, and the two folder entries hold no
    // file. That leaves one path out of four entries.
    auto archive = ZipBuilder()
                       .file("stray.md", "no top folder")
                       .folder("repo/")
                       .folder("repo/docs/")
                       .file("repo/SKILL.md", "s")
                       .build();
    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill(archive, "."));
    EXPECT_EQ(paths(files), std::vector<std::string> { "SKILL.md" });
}

TEST(ExtractSkill, KeepsTheOwnerExecuteBit)
{
    // The modes are octal and include the file type. The owner execute bit is 0100: 0644 lacks it
    // and 0755 has it, and the setuid bit in 0104755 makes no difference. An entry without a Unix
    // mode counts as not executable.
    auto archive = ZipBuilder()
                       .file("repo/SKILL.md", "s", 0100644)
                       .file("repo/run.sh", "#!/bin/sh", 0100755)
                       .file("repo/setuid.sh", "#!/bin/sh", 0104755)
                       .entry({ .name = "repo/dos.bat", .data = "x", .unix_mode = std::nullopt })
                       .build();
    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill(archive, "."));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_FALSE(files[0].executable);
    EXPECT_TRUE(files[1].executable);
    EXPECT_TRUE(files[2].executable);
    EXPECT_FALSE(files[3].executable);
}

TEST(ExtractSkill, DecodesNonUtf8NamesAsCodePage437)
{
    // Byte 0x82 is é and 0x9A is Ü in code page 437. The last entry sets the UTF-8 flag, so its
    // bytes C3 AF are read together as one ï and not as two code page characters.
    auto archive = ZipBuilder()
                       .file("repo/SKILL.md", "s")
                       .file("repo/caf\x82-\x9a.md", "cp437")
                       .entry({ .name = "repo/na\xc3\xafve.md", .data = "utf8", .utf8_flag = true })
                       .build();
    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill(archive, "."));
    EXPECT_EQ(
        paths(files), (std::vector<std::string> { "SKILL.md", "caf\u00e9-\u00dc.md", "na\u00efve.md" }));
}

struct RefusalCase {
    const char* name;
    std::string archive;
    std::string directory;
    std::string error;
};

class ExtractRefusalTest : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(ExtractRefusalTest, GivesItsText)
{
    QUV_ASSERT_ERROR(extract_skill(GetParam().archive, GetParam().directory), GetParam().error);
}

std::vector<RefusalCase> refusal_cases()
{
    // One byte over the limit for a single file. The same bytes serve two rows with different
    // outcomes: added with file() they give the text about one file, added with stored() the text
    // about the total size.
    std::string zeros(20 * mib + 1, '\0');
    return {
        { "not_a_zip", "this is not an archive", ".",
            "invalid Zip archive: could not find central directory end" },
        { "symbolic_link", ZipBuilder().file("r/SKILL.md", "s").symlink("r/link", "/etc/passwd").build(), ".",
            "Arşiv sembolik bağlantı içeriyor." },
        { "case_collision",
            github_archive({ { "SKILL.md", "s" }, { "Readme.md", "a" }, { "README.md", "b" } }).build(), ".",
            "Arşivde çakışan dosya adları var." },
        { "unicode_case_collision",
            github_archive({ { "SKILL.md", "s" }, { "\u00c7ALI.md", "a" }, { "\u00e7ali.md", "b" } }).build(),
            ".", "Arşivde çakışan dosya adları var." },
        { "no_skill_md", github_archive({ { "README.md", "r" } }).build(), ".",
            "Arşivde SKILL.md bulunamadı." },
        { "skill_md_in_a_subfolder", github_archive({ { "docs/SKILL.md", "s" } }).build(), ".",
            "Arşivde SKILL.md bulunamadı." },
        { "lower_case_skill_md", github_archive({ { "skill.md", "s" } }).build(), ".",
            "Arşivde SKILL.md bulunamadı." },
        { "parent_path", ZipBuilder().file("r/SKILL.md", "s").file("r/a/../../x", "x").build(), ".",
            "Güvensiz dosya yolu." },
        { "unsafe_directory", github_archive({ { "SKILL.md", "s" } }).build(), "../x",
            "Güvensiz dosya yolu." },
        { "one_file_too_big_when_read", ZipBuilder().file("r/SKILL.md", "s").file("r/big.bin", zeros).build(),
            ".", "Skill dosyası çok büyük." },
        { "recorded_size_too_big", ZipBuilder().file("r/SKILL.md", "s").stored("r/big.bin", zeros).build(),
            ".", "Skill boyutu sınırı aşıldı." },
    };
}

// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Archives, ExtractRefusalTest, ::testing::ValuesIn(refusal_cases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractSkill, CollisionsOutsideTheDirectoryAreIgnored)
{
    // The same clashing pair is refused in the table when "." is asked for. Here it lies outside
    // "skill", so only selected files take part in the collision check.
    auto archive
        = github_archive({ { "Readme.md", "a" }, { "README.md", "b" }, { "skill/SKILL.md", "s" } }).build();
    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill(archive, "skill"));
    EXPECT_EQ(paths(files), std::vector<std::string> { "SKILL.md" });
}

TEST(ExtractSkill, AFileOfExactlyTheLimitIsAccepted)
{
    auto archive = ZipBuilder().file("r/SKILL.md", "s").file("r/big.bin", std::string(20 * mib, 'z')).build();
    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill(archive, "."));
    EXPECT_EQ(files[1].bytes.size(), 20 * mib);
}

TEST(ExtractSkill, TheRunningTotalIsCapped)
{
    // Five files of 17 MiB make 85 MiB, yet each stays under the 20 MiB allowed for one file, so
    // only the sum can cause the refusal.
    ZipBuilder builder;
    builder.file("r/SKILL.md", "s");
    for (int i = 0; i < 5; ++i)
        builder.file("r/part" + std::to_string(i), std::string(17 * mib, 'a' + i));
    QUV_ASSERT_ERROR(extract_skill(builder.build(), "."), "Skill boyutu sınırı aşıldı.");
}

// The count includes SKILL.md, which is why the loop starts at 1: 50'000 gives one file and 49,999
// folders. Folders yield no output, so the limit tested with this is on entries, not on extracted
// files.
ZipBuilder many_entries(int count)
{
    ZipBuilder builder;
    builder.file("r/SKILL.md", "s");
    for (int i = 1; i < count; ++i)
        builder.folder("r/d" + std::to_string(i) + "/");
    return builder;
}

TEST(ExtractSkill, FiftyThousandEntriesOpenAndOneMoreIsRefused)
{
    QUV_ASSERT_OK(extract_skill(many_entries(50'000).build(), "."));
    QUV_ASSERT_ERROR(extract_skill(many_entries(50'001).build(), "."), "Arşiv çok fazla dosya içeriyor.");
}

TEST(ExtractSkillFlat, TakesWholeNamesAndLeavesOutTheRegistryMetadata)
{
    // Only the "_meta.json" at the root is left out; the one in "docs" is kept. SKILL.md stands
    // without a top folder, which extract_skill would skip.
    auto package = ZipBuilder()
                       .file("_meta.json", R"({"version":"1.0.0"})")
                       .file("SKILL.md", "s")
                       .file("docs/_meta.json", "kept")
                       .build();
    QUV_ASSERT_OK_AND_ASSIGN(auto files, extract_skill_flat(package));
    EXPECT_EQ(paths(files), (std::vector<std::string> { "SKILL.md", "docs/_meta.json" }));
}

TEST(ExtractSkillFlat, AppliesTheSameRefusals)
{
    QUV_ASSERT_ERROR(
        extract_skill_flat(ZipBuilder().file("README.md", "r").build()), "Arşivde SKILL.md bulunamadı.");
    QUV_ASSERT_ERROR(extract_skill_flat(ZipBuilder().file("SKILL.md", "s").file("/etc/x", "x").build()),
        "Güvensiz dosya yolu.");
    QUV_ASSERT_ERROR(extract_skill_flat(ZipBuilder().file("SKILL.md", "s").symlink("l", "..").build()),
        "Arşiv sembolik bağlantı içeriyor.");
}

} // namespace
} // namespace quv::core
