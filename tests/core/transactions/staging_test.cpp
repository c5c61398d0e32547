/*
 * Checks that a skill install cut off midway leaves nothing that lasts or gets counted, and that
 * recovery is narrow in what it deletes. The first test forks a real install and kills it once its
 * staging folder shows up on disk; the other two lay such folders out by hand. Each test then
 * calls recover_pending on a manager loaded from a fixture's workspace and judges the result by
 * what is left on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "core/agents/agents.h"
#include "core/transactions/staging.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

std::optional<std::filesystem::path> staging_with_skill(const std::filesystem::path& skills)
{
    // With an error code, a skills folder that is not there yet gives an empty walk instead of an
    // exception, so the polling caller just gets nullopt and tries again.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(skills, error)) {
        // A staging folder counts only once SKILL.md is in it, so the kill comes when the leftover
        // could already pass for a skill.
        if (entry.path().filename().string().starts_with(".quv-stage-")
            && std::filesystem::exists(entry.path() / "SKILL.md"))
            return entry.path();
    }
    return std::nullopt;
}

std::uint64_t claude_skill_count(const testing::TransactionFixture& fixture)
{
    // Detection runs anew on each call, so counts taken before and after an install can differ.
    // The table must hold "claude", which the fixture makes present, because the lookup is
    // dereferenced unchecked.
    auto table = detect_agents(fixture.workspace().machine());
    return find_agent(table, "claude")->skill_count;
}

// Killed while it writes a large skill into its staging folder, an install
// leaves a whole SKILL.md beside the real skills. No agent count sees it, the
// next recovery removes it, and a new install leaves one copy.
TEST(Staging, AnInstallKilledWhileFillingItsStagingFolderLeavesNothingBehind)
{
    testing::TransactionFixture fixture;
    auto skills = fixture.claude().skills;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child works on the same folders as the parent. It must leave through _exit, which skips
    // destructors and the rest of the test run; either exit code makes WIFSIGNALED false below.
    if (child == 0) {
        auto manager = fixture.workspace().load();
        auto record = testing::TransactionFixture::skill_record();
        std::vector<ExtractedFile> files { { "SKILL.md", "# demo\n", false } };
        // The sheer number of files keeps the install busy long enough to be caught in the act.
        // They spread over 100 folders: file 250 goes to data/50/250.
        for (int i = 0; i < 200000; ++i)
            files.push_back({ "data/" + std::to_string(i % 100) + "/" + std::to_string(i), "x", false });
        auto agent = fixture.claude();
        auto staged = stage_skill(manager, agent, record, skills / "demo", files, std::string(40, 'a'));
        ::_exit(staged ? 0 : 1);
    }
    std::optional<std::filesystem::path> staging;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The deadline bounds the wait; if it passes, staging stays empty and is reported only after
    // the child is killed and reaped.
    while (!(staging = staging_with_skill(skills)) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped, nothing writes to the folder any more and its open descriptors are
    // closed, so recovery meets a dead install.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the install ended before it was killed";
    ASSERT_TRUE(staging.has_value());
    // Looked at again after the kill, since the install could have moved the folder on between the
    // last poll and the signal.
    ASSERT_TRUE(std::filesystem::exists(*staging / "SKILL.md"));

    EXPECT_EQ(claude_skill_count(fixture), 0u);
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(manager.recover_pending());
    EXPECT_FALSE(std::filesystem::exists(*staging));

    QUV_ASSERT_OK(fixture.install_skill(manager));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(skills))
        names.push_back(entry.path().filename().string());
    // Comparing the whole listing catches a leftover staging folder as well as a second copy.
    EXPECT_EQ(names, std::vector<std::string> { "demo" });
    EXPECT_EQ(claude_skill_count(fixture), 1u);
}

// Recovery removes only what this application names a staging folder, only
// in the skills folders it writes, and never a folder a live install holds.
TEST(Staging, RecoveryRemovesOnlyAbandonedStagingFoldersOfItsOwn)
{
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const testing::TransactionFixture&)> make;
        bool removed;
    };
    auto folder_in = [](std::filesystem::path parent, const char* name) {
        testing::write_file(parent / name / "SKILL.md", "# left\n");
        return parent / name;
    };
    // Removal needs ".quv-stage-" and exactly six letters or digits: "a1B2c3" qualifies, while
    // "abc" has three, "abcdefg" seven, and "abc_ef" has six but with an underscore.
    const Case cases[] = {
        { "abandoned", [&](const auto& f) { return folder_in(f.claude().skills, ".quv-stage-a1B2c3"); },
            true },
        { "another agent's",
            [&](const auto& f) {
                return folder_in(f.workspace().agent("codex").skills, ".quv-stage-zz9999");
            },
            true },
        { "short suffix", [&](const auto& f) { return folder_in(f.claude().skills, ".quv-stage-abc"); },
            false },
        { "long suffix", [&](const auto& f) { return folder_in(f.claude().skills, ".quv-stage-abcdefg"); },
            false },
        { "other characters",
            [&](const auto& f) { return folder_in(f.claude().skills, ".quv-stage-abc_ef"); }, false },
        { "without the dot", [&](const auto& f) { return folder_in(f.claude().skills, "quv-stage-abcdef"); },
            false },
        { "outside a skills folder",
            [&](const auto& f) { return folder_in(f.claude().root, ".quv-stage-abcdef"); }, false },
        { "a file",
            [](const auto& f) {
                // The name is well formed, so only being a plain file spares it.
                auto path = f.claude().skills / ".quv-stage-abcdef";
                testing::write_file(path, "mine");
                return path;
            },
            false },
        { "a link",
            [&](const auto& f) {
                auto target = folder_in(f.workspace().home(), "mine");
                auto path = f.claude().skills / ".quv-stage-abcdef";
                // Creating a link does not create its parent folders, so the skills folder has to
                // be there first.
                std::filesystem::create_directories(path.parent_path());
                std::filesystem::create_symlink(target, path);
                return path;
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases use the same path, so each gets a fresh workspace.
        testing::TransactionFixture fixture;
        auto path = c.make(fixture);
        auto manager = fixture.workspace().load();
        QUV_ASSERT_OK(manager.recover_pending());
        // symlink_status looks at the link itself; following it would report on the target
        // instead.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(path)), !c.removed);
    }
}

TEST(Staging, AFolderALiveInstallHoldsIsLeftAlone)
{
    testing::TransactionFixture fixture;
    auto staging = fixture.claude().skills / ".quv-stage-a1B2c3";
    testing::write_file(staging / "SKILL.md", "# filling\n");
    auto manager = fixture.workspace().load();
    {
        // The hold lasts until the inner block ends. The name is one that recovery removes when
        // abandoned, so the hold alone protects the folder.
        QUV_ASSERT_OK_AND_ASSIGN(auto hold, hold_staging(staging));
        QUV_ASSERT_OK(manager.recover_pending());
        EXPECT_TRUE(std::filesystem::exists(staging / "SKILL.md"));
    }
    // Same manager and same folder, with only the hold gone.
    QUV_ASSERT_OK(manager.recover_pending());
    EXPECT_FALSE(std::filesystem::exists(staging));
}

} // namespace
} // namespace quv::core::transactions
