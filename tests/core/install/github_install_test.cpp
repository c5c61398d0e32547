#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/archive/tree_hash.h"
#include "core/install/install_fixture.h"
#include "core/transactions/frame.h"

namespace quv::core {
namespace {

using GithubInstallTest = testing::InstallFixture;

TEST_F(GithubInstallTest, InstallsThePinnedSkillAndRemovesItAgain)
{
    serve_archive();
    m_archives.start();
    auto manager = m_workspace.load();

    QUV_ASSERT_OK_AND_ASSIGN(auto record, install(manager, github_item()));

    auto folder = m_workspace.agent("claude").skills / "demo";
    EXPECT_EQ(record.path, folder.string());
    EXPECT_EQ(record.hash, QUV_MUST(tree_hash(folder)));
    EXPECT_EQ(record.revision, testing::pinned_revision);
    EXPECT_EQ(record.verified, true);
    EXPECT_EQ(record.id.size(), 36u);
    EXPECT_EQ(testing::read_file(folder / "SKILL.md"), "# demo\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "README.md"));
    struct stat script { };
    ASSERT_EQ(::stat((folder / "scripts/run.sh").c_str(), &script), 0);
    EXPECT_TRUE(script.st_mode & S_IXUSR);
    EXPECT_FALSE(script.st_mode & (S_ISUID | S_ISGID));
    EXPECT_EQ(stages(), (std::vector<std::string> { "prepare", "download", "extract", "write", "done" }));
    EXPECT_EQ(m_reports.front().item_id, github_item().id);
    EXPECT_EQ(m_reports.front().agent_id, "claude");
    EXPECT_EQ(m_reports.back().message, "Kurulum tamamlandı");

    auto reloaded = m_workspace.load();
    ASSERT_EQ(reloaded.store().installed, std::vector<Installed> { record });
    ASSERT_EQ(reloaded.store().history.size(), 1u);
    EXPECT_EQ(reloaded.store().history[0].action, Action::install);

    QUV_ASSERT_OK(reloaded.remove(record.id));
    EXPECT_FALSE(std::filesystem::exists(folder));
    // The skills folder was made by the install, and goes with it.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path()));
    EXPECT_TRUE(m_workspace.load().store().installed.empty());
    EXPECT_EQ(m_workspace.load().store().history.size(), 2u);
}

TEST_F(GithubInstallTest, AFolderThatAppearsDuringTheInstallIsKeptAndNoStagingRemains)
{
    serve_archive();
    m_archives.start();
    auto manager = m_workspace.load();
    auto folder = m_workspace.agent("claude").skills / "demo";
    auto callback = [&](Progress progress) {
        if (progress.stage == "write")
            testing::write_file(folder / "mine.txt", "mine");
    };

    QUV_ASSERT_ERROR(manager.install_checked(github_item(), "claude", std::nullopt, callback, m_endpoints),
        "Kurulum sırasında hedef klasör oluşturulmuş. Dosyalar korundu.");
    EXPECT_EQ(testing::read_file(folder / "mine.txt"), "mine");
    EXPECT_FALSE(testing::has_working_folders(folder.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(transactions::pending_path(manager)));
    EXPECT_TRUE(manager.store().installed.empty());
}

TEST_F(GithubInstallTest, AnInstallKilledAfterTheMoveIsCommittedAtTheNextStart)
{
    serve_archive();
    m_archives.start();

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        transactions::set_crash_hook([](transactions::CrashPoint point) {
            if (point == transactions::CrashPoint::step_done)
                ::raise(SIGKILL);
            return false;
        });
        auto manager = m_workspace.load();
        auto installed = manager.install_checked(github_item(), "claude", std::nullopt, {}, m_endpoints);
        ::_exit(installed ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    auto manager = m_workspace.load();
    EXPECT_TRUE(manager.store().installed.empty());
    QUV_ASSERT_OK(manager.recover_pending());
    ASSERT_EQ(manager.store().installed.size(), 1u);
    auto folder = m_workspace.agent("claude").skills / "demo";
    EXPECT_EQ(manager.store().installed[0].hash, QUV_MUST(tree_hash(folder)));
    EXPECT_FALSE(std::filesystem::exists(transactions::pending_path(manager)));
    EXPECT_FALSE(testing::has_working_folders(folder.parent_path()));
}

} // namespace
} // namespace quv::core
