#include <unistd.h>

#include "core/install/install_fixture.h"
#include "core/support/owners.h"
#include "core/transactions/frame.h"

namespace quv::core {
namespace {

namespace fs = std::filesystem;

using testing::nobody;
using testing::unknown_group;

struct Owner {
    uid_t user;
    gid_t group;

    friend bool operator==(const Owner&, const Owner&) = default;
};

Owner owner_of(const fs::path& path)
{
    auto status = testing::status_of(path);
    return { status.st_uid, status.st_gid };
}

// Everything in the folder, the folder itself included, whose owner or group
// is not `owner`.
std::vector<fs::path> owned_otherwise(const fs::path& folder, const Owner& owner)
{
    std::vector<fs::path> others;
    if (owner_of(folder) != owner)
        others.push_back(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (owner_of(entry.path()) != owner)
            others.push_back(entry.path());
    }
    return others;
}

// Hands the whole tree to `owner`, as the user's own tree is the user's.
void give_tree(const fs::path& folder, const Owner& owner)
{
    ASSERT_EQ(::lchown(folder.c_str(), owner.user, owner.group), 0) << folder;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), owner.user, owner.group), 0) << entry.path();
}

// The application run under sudo, keeping the user's HOME: the user's folders
// belong to another user than the process. When the tests run as the
// superuser, the home and the folder the state folder goes into are handed to
// a user of their own; otherwise they are the process's own, and the run is
// one of the user's.
class MadeUnderSudoTest : public testing::InstallFixture {
protected:
    void SetUp() override
    {
        serve_archive();
        m_archives.start();
        // Gemini CLI is found by its command but was never run: no ~/.gemini.
        testing::write_file(home() / ".local/bin/gemini", "#!/bin/sh\n");
        // Antigravity ran, but never wrote its MCP settings' folder.
        fs::create_directories(home() / ".gemini-antigravity-later");
        testing::write_file(m_workspace.agent("codex").config, "# mine\n");
        if (::geteuid() == 0)
            give_tree(m_workspace.root(), m_user);
        else
            m_user = owner_of(m_workspace.root());
    }

    fs::path home() const { return m_workspace.home(); }

    Owner m_user { nobody, unknown_group };
};

// Every folder an install makes takes the owner and group of the nearest one
// that existed, and every file it makes takes its folder's: an MCP entry in a
// file whose folder is missing (~/.gemini, Antigravity's folder), one in a
// file that exists (its backup in the state folder), a skill with a folder
// of its own, its switching off and on, and the state folder made on the way
// with all it holds.
TEST_F(MadeUnderSudoTest, EverythingAnInstallMakesIsTheUsers)
{
    auto manager = m_workspace.load();
    QUV_ASSERT_OK(install(manager, testing::mcp_item(), "gemini"));
    EXPECT_TRUE(fs::exists(m_workspace.agent("gemini").config));
    fs::rename(home() / ".gemini-antigravity-later", home() / ".gemini/antigravity");
    QUV_ASSERT_OK(install(manager, testing::mcp_item(), "antigravity"));
    EXPECT_TRUE(fs::exists(m_workspace.agent("antigravity").config));
    QUV_ASSERT_OK(install(manager, testing::mcp_item(), "codex"));
    EXPECT_FALSE(fs::is_empty(m_workspace.state() / "backups"));
    QUV_ASSERT_OK_AND_ASSIGN(auto skill, install(manager, github_item()));
    EXPECT_TRUE(fs::exists(m_workspace.agent("claude").skills / "demo/scripts/run.sh"));
    QUV_ASSERT_OK(manager.set_enabled(skill.id, false));
    QUV_ASSERT_OK(manager.set_enabled(skill.id, true));

    EXPECT_EQ(owned_otherwise(m_workspace.root(), m_user), std::vector<fs::path> {});
}

} // namespace
} // namespace quv::core
