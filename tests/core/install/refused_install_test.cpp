// A change into an agent's folder that the system refuses (a folder the
// process may not write in; a folder or settings file marked immutable,
// which binds the superuser too) fails with the place the person clears
// and what to do, in the application's words, and leaves nothing behind:
// no install record, no change record, no staging folder, no temporary file.

#include <optional>
#include <string>

#include <unistd.h>

#include "core/install/install_fixture.h"
#include "core/support/immutable_mark.h"
#include "core/support/refusal_texts.h"
#include "core/transactions/frame.h"

namespace quv::core {
namespace {

namespace fs = std::filesystem;

enum class Kind { skill, server };

struct Obstacle {
    const char* name;
    Kind kind;
    // The folder or file in the way, in the workspace's home.
    fs::path (*place)(const testing::InstallWorkspace& workspace);
    // Marked immutable, else without write permission.
    bool immutable;
};

fs::path skills_folder(const testing::InstallWorkspace& workspace)
{
    return workspace.agent("claude").skills;
}

fs::path home_folder(const testing::InstallWorkspace& workspace)
{
    return workspace.home();
}

fs::path settings_file(const testing::InstallWorkspace& workspace)
{
    return workspace.agent("claude").config;
}

const Obstacle obstacles[] = {
    { "immutable_skills_folder", Kind::skill, skills_folder, true },
    { "immutable_home_for_a_new_settings_file", Kind::server, home_folder, true },
    { "immutable_settings_file", Kind::server, settings_file, true },
    { "skills_folder_without_permission", Kind::skill, skills_folder, false },
    { "home_without_permission_for_a_new_settings_file", Kind::server, home_folder, false },
};

class RefusedInstallTest : public testing::InstallFixture, public ::testing::WithParamInterface<Obstacle> {
protected:
    void SetUp() override
    {
        serve_archive();
        m_archives.start();
        fs::create_directories(skills_folder(m_workspace));
    }
};

TEST_P(RefusedInstallTest, NamesThePlaceToClearAndLeavesNothingBehind)
{
    const auto& obstacle = GetParam();
    auto place = obstacle.place(m_workspace);
    if (place == settings_file(m_workspace))
        testing::write_file(place, "{\n  \"theme\": \"dark\"\n}\n");
    auto before = fs::exists(place) && fs::is_regular_file(place) ? testing::read_file(place) : std::string();
    std::optional<testing::ImmutableMark> mark;
    std::string text;
    if (obstacle.immutable) {
        mark.emplace(place);
        if (!mark->refusal().empty())
            GTEST_SKIP() << mark->refusal();
        text = testing::immutable_text(place);
    } else {
        if (::geteuid() == 0)
            GTEST_SKIP() << "the superuser writes into folders without write permission";
        fs::permissions(place, fs::perms(0500));
        text = testing::may_not_write_text(place);
    }
    auto manager = m_workspace.load();

    auto installed = install(manager, obstacle.kind == Kind::skill ? github_item() : testing::mcp_item());
    mark.reset();
    fs::permissions(place, fs::perms(fs::is_directory(place) ? 0700 : 0600));

    QUV_ASSERT_ERROR(installed, text);
    EXPECT_TRUE(m_workspace.load().store().installed.empty());
    EXPECT_FALSE(fs::exists(transactions::pending_path(manager)));
    EXPECT_FALSE(testing::has_working_folders(skills_folder(m_workspace)));
    for (const auto& entry : fs::directory_iterator(m_workspace.home()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp")) << entry.path();
    if (fs::is_regular_file(place)) {
        EXPECT_EQ(testing::read_file(place), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, RefusedInstallTest, ::testing::ValuesIn(obstacles),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quv::core
