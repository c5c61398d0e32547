#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "core/files/file_descriptor.h"
#include "core/files/temporary_file.h"
#include "core/support/owners.h"
#include "core/support/scoped_home.h"
#include "core/transactions/frame.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {

namespace fs = std::filesystem;

using testing::nobody;
using testing::TransactionFixture;
using testing::unknown_group;
using testing::unknown_user;

// Beside the agents' files, the temporary naming is also the default of a
// widely used temporary-file library, which programs use for their own
// atomic saves, and a user may name a file so. A start with no change
// pending removes none of them: neither another program's save under way
// (empty, held open and locked), nor the user's own empty file, beside
// Claude Code's file in the home folder or beside Codex's, however many
// starts run.
TEST(NamedNewFileTest, AStartWithNoChangePendingRemovesNoFileOfTheTemporaryNaming)
{
    TransactionFixture fixture;
    fixture.workspace().make_present("codex");
    auto home = fixture.workspace().home();
    auto codex = fixture.workspace().agent("codex").config.parent_path();
    auto manager = fixture.workspace().load();
    QUV_ASSERT_OK(fixture.install_mcp(manager));
    std::vector<fs::path> others { home / ".tmpQ1w2E3", codex / ".tmpQ1w2E3" };
    std::vector<FileDescriptor> saves;
    for (const auto& folder : { home, codex }) {
        auto saving = folder / ".tmpZx9Yw8";
        saves.push_back(testing::hold_save_under_way(saving));
        others.push_back(saving);
        testing::write_file(folder / ".tmpQ1w2E3", "");
    }

    for (int start = 0; start < 2; ++start)
        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    for (const auto& path : others)
        EXPECT_TRUE(fs::exists(path)) << path;
}

// What stands under the name a pending record gave the new file.
struct Standing {
    const char* name;
    // Puts the file at `named`, beside the agent's file in `home`.
    std::function<void(const fs::path& home, const fs::path& named)> put;
    bool removed;
    // Hands files to other accounts, which only the superuser can.
    bool needs_superuser { true };
};

void PrintTo(const Standing& standing, std::ostream* out)
{
    *out << standing.name;
}

void give(const fs::path& path, uid_t owner, gid_t group)
{
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
}

// The home as a sticky folder that everyone may write into, owned by
// another account than the one whose home (HOME) it is.
void make_shared_sticky(const fs::path& home)
{
    fs::permissions(home, fs::perms(01777));
    give(home, unknown_user, unknown_user);
}

class NamedNewFileOwnerTest : public ::testing::TestWithParam<Standing> { };

// A start removes the empty file under the recorded name only where this
// program may have made it: never another account's, in the user's folder or
// in a sticky folder that everyone may write into (whose own owner's file is
// not the user's either), and never through a link that the writes refuse
// (the user's own link, as root under sudo).
TEST_P(NamedNewFileOwnerTest, AStartRemovesTheNamedFileOnlyWhereThisProgramMayHaveMadeIt)
{
    const auto& standing = GetParam();
    if (standing.needs_superuser && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser hands files to other accounts";
    TransactionFixture fixture;
    auto home = fixture.workspace().home();
    auto user_home = fixture.workspace().root() / "user";
    fs::create_directories(user_home);
    if (::geteuid() == 0)
        give(user_home, nobody, unknown_group);
    testing::ScopedHome scoped(user_home);
    auto manager = fixture.workspace().load();
    {
        testing::CrashOnce crash(CrashPoint::record_written);
        QUV_ASSERT_ERROR(fixture.install_mcp(manager), simulated_crash);
    }
    auto pending = QUV_MUST(read_pending(testing::read_file(pending_path(manager))));
    ASSERT_TRUE(pending.new_file.has_value());
    auto named = pending.new_file->path;
    ASSERT_EQ(named.parent_path(), home);
    ASSERT_FALSE(fs::exists(named)) << "the record names the file before it is made";
    ASSERT_NO_FATAL_FAILURE(standing.put(home, named));

    QUV_ASSERT_OK(fixture.workspace().load().recover_pending());

    EXPECT_FALSE(fs::exists(pending_path(manager)));
    EXPECT_EQ(fs::exists(named), !standing.removed);
    EXPECT_EQ(testing::read_file(fixture.claude_config()), TransactionFixture::config_text);
}

const Standing standings[] = {
    { "this_programs_empty_file",
        [](const fs::path&, const fs::path& named) { testing::write_file(named, ""); }, true, false },
    { "another_accounts_empty_file",
        [](const fs::path&, const fs::path& named) {
            testing::write_file(named, "");
            give(named, unknown_user, unknown_group);
        },
        false },
    { "an_empty_file_through_the_users_link",
        [](const fs::path& home, const fs::path& named) {
            auto elsewhere = home.parent_path() / "elsewhere";
            fs::rename(home, elsewhere);
            testing::make_user_link(elsewhere, home);
            testing::write_file(named, "");
        },
        false, false },
    { "the_sticky_folder_owners_empty_file",
        [](const fs::path& home, const fs::path& named) {
            make_shared_sticky(home);
            testing::write_file(named, "");
            give(named, unknown_user, unknown_user);
        },
        false },
    { "the_home_owners_empty_file_in_a_sticky_folder",
        [](const fs::path& home, const fs::path& named) {
            make_shared_sticky(home);
            testing::write_file(named, "");
            give(named, nobody, unknown_group);
        },
        true },
};

INSTANTIATE_TEST_SUITE_P(Cases, NamedNewFileOwnerTest, ::testing::ValuesIn(standings),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quv::core::transactions
