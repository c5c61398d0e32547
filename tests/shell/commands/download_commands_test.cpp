/*
 * Checks how a downloaded text gets its file name and where it is saved. The name cases call
 * clean_download_name directly, while the fixture binds the commands to a Downloads folder inside
 * a temporary folder and drives save_download through the dispatcher. The answer's value is the
 * path written, so the tests compare it with the expected path and then look at the disk.
 */
#include "shell/commands/download_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/support/files.h"
#include "support/command_harness.h"
#include "support/temp_folder.h"

namespace quv::shell {

using dispatch::Answer;

namespace {

namespace fs = std::filesystem;

using testing::read_file;

TEST(DownloadNames, AreCleaned)
{
    struct Case {
        std::string name;
        std::string cleaned;
    };
    // Leading dots go, and each byte outside the accepted set becomes one dash. "../../etc/passwd"
    // loses its first two dots, then its three slashes turn into dashes, giving "-..-etc-passwd".
    // The two accented letters take two bytes each in UTF-8, hence four dashes. A name with
    // nothing left becomes "download", and 200 characters are cut to 120.
    const Case cases[] = {
        { "pdf-tools-SKILL.md", "pdf-tools-SKILL.md" },
        { "../../etc/passwd", "-..-etc-passwd" },
        { ".hidden", "hidden" },
        { "...", "download" },
        { "", "download" },
        { "notes v2 (final).md", "notes-v2--final-.md" },
        { "\xC3\xA7\xC3\xB6z.md", "----z.md" },
        { std::string(200, 'a'), std::string(120, 'a') },
    };
    for (const Case& c : cases)
        EXPECT_EQ(clean_download_name(c.name), c.cleaned) << c.name;
}

class DownloadCommandsTest : public ::testing::Test, protected testing::CommandHarness {
protected:
    void SetUp() override { ASSERT_TRUE(bind_download_commands(dispatcher, temp.path() / "Downloads")); }
    testing::TempFolder temp;
};

TEST_F(DownloadCommandsTest, SavesIntoTheFolderAndNeverOverAFile)
{
    fs::create_directories(temp.path() / "Downloads");
    // The plain name is taken from the start, so the first save gets (2) and the next (3), with
    // the number placed before the extension.
    std::ofstream(temp.path() / "Downloads" / "skill-SKILL.md") << "mine";
    Answer first = call("save_download", { { "name", "skill-SKILL.md" }, { "text", "# One\n" } });
    Answer second = call("save_download", { { "name", "skill-SKILL.md" }, { "text", "# Two\n" } });
    ASSERT_TRUE(first.ok) << first.value.dump();
    ASSERT_TRUE(second.ok) << second.value.dump();
    EXPECT_EQ(first.value, (temp.path() / "Downloads" / "skill-SKILL (2).md").string());
    EXPECT_EQ(second.value, (temp.path() / "Downloads" / "skill-SKILL (3).md").string());
    EXPECT_EQ(read_file(temp.path() / "Downloads" / "skill-SKILL.md"), "mine");
    EXPECT_EQ(read_file(temp.path() / "Downloads" / "skill-SKILL (2).md"), "# One\n");
}

TEST_F(DownloadCommandsTest, ANameCannotLeaveTheFolderAndALinkIsNotFollowed)
{
    Answer escaped = call("save_download", { { "name", "../outside" }, { "text", "x" } });
    ASSERT_TRUE(escaped.ok) << escaped.value.dump();
    EXPECT_EQ(fs::path(escaped.value.get<std::string>()).parent_path(), temp.path() / "Downloads");
    EXPECT_FALSE(fs::exists(temp.path() / "outside"));

    // The save above created Downloads, which the link needs. The link dangles: a check that
    // follows links would find the name free, and writing through it would create target.
    fs::create_symlink(temp.path() / "target", temp.path() / "Downloads" / "linked");
    Answer linked = call("save_download", { { "name", "linked" }, { "text", "x" } });
    ASSERT_TRUE(linked.ok) << linked.value.dump();
    EXPECT_EQ(linked.value, (temp.path() / "Downloads" / "linked (2)").string());
    EXPECT_FALSE(fs::exists(temp.path() / "target"));
}

} // namespace
} // namespace quv::shell
