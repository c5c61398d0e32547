// The ways out of an interrupted change where the way out itself once ended:
// a recovery record that is a symbolic link, something other than a folder
// at the set-aside folder's name, and a record made while an agent's folder
// was elsewhere. On ext4 and on bindfs and sshfs views of the workspace.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "core/install/skill_target.h"
#include "core/install/stage_skill.h"
#include "core/query/shared_catalog.h"
#include "core/support/catalog_items.h"
#include "core/support/fuse_view.h"
#include "core/support/test_machine.h"
#include "core/transactions/frame.h"
#include "core/transactions/recover.h"
#include "core/transactions/set_aside.h"
#include "core/transactions/transaction_fixture.h"

namespace quv::core::transactions {
namespace {
// Names of their own, beside the other files' of this binary in one batch.
namespace dead_ends {

namespace fs = std::filesystem;

using testing::CrashOnce;
using testing::TransactionFixture;

enum class Home { ext4, bindfs, sshfs };

std::string home_name(const ::testing::TestParamInfo<Home>& info)
{
    const char* names[] = { "ext4", "bindfs", "sshfs" };
    return names[static_cast<int>(info.param)];
}

std::string damaged_text(const Manager& manager, std::string_view reason)
{
    return fmt::format(
        "The recovery record \"{}\" is damaged ({}). To go on, set the interrupted change aside: "
        "QUV keeps the record in {} and leaves the agents' files as they are.",
        pending_path(manager).string(), reason, set_aside_folder(manager).string());
}

// What stands at the path, a final link not followed.
std::optional<struct stat> entry_at(const fs::path& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool is_link(const fs::path& path)
{
    auto status = entry_at(path);
    return status && S_ISLNK(status->st_mode);
}

class SetAsideDeadEndTest : public ::testing::TestWithParam<Home> {
protected:
    // Expects the link to lead to `target`. The sshfs view answers no
    // reading of a link (EPERM), so there only its being a link is seen.
    void expect_leads_to(const fs::path& link, const fs::path& target) const
    {
        EXPECT_TRUE(is_link(link)) << link;
        if (GetParam() != Home::sshfs) {
            EXPECT_EQ(fs::read_symlink(link), target);
        }
    }

    void SetUp() override
    {
        if (GetParam() == Home::ext4)
            return;
        auto kind = GetParam() == Home::bindfs ? testing::FuseKind::bindfs : testing::FuseKind::sshfs;
        auto view = testing::FuseView::mount(fixture.workspace().root(), kind);
        if (!view)
            GTEST_SKIP() << "no " << testing::fuse_kind_name(kind) << " view: " << view.error();
        m_view = std::move(*view);
    }

    // A manager started afresh with these variables.
    Manager start_with(const FixedEnvironment& environment) const
    {
        return QUV_MUST(Manager::load(testing::test_machine(fixture.workspace().home(), environment),
            fixture.workspace().state(), SharedCatalog::create(testing::catalog_of({}))));
    }

    // An MCP install cut short after the step: its entry is in Claude Code's
    // file, the install not listed yet.
    void interrupt_an_mcp_install(Manager& manager)
    {
        CrashOnce crash(CrashPoint::step_done);
        QUV_ASSERT_ERROR(fixture.install_mcp(manager), simulated_crash);
        ASSERT_TRUE(fs::exists(pending_path(manager)));
    }

    TransactionFixture fixture;

private:
    std::unique_ptr<testing::FuseView> m_view;
};

// A recovery record that is a symbolic link is a record that cannot be read:
// wherever it leads (a record that reads, nothing, a folder), the start and
// every change name it and offer setting it aside, which moves the link
// itself, never followed, and leaves what it leads to and the agents' files
// as they are.
TEST_P(SetAsideDeadEndTest, ARecordThatIsALinkIsSetAsideAsTheLink)
{
    struct Case {
        const char* name;
        // Makes what the link leads to from the record's bytes.
        std::function<fs::path(const fs::path& root, const std::string& record)> target;
    };
    const Case cases[] = {
        { "a record that reads",
            [](const fs::path& root, const std::string& record) {
                testing::write_file(root / "elsewhere.json", record);
                return root / "elsewhere.json";
            } },
        { "nothing", [](const fs::path& root, const std::string&) { return root / "gone.json"; } },
        { "a folder",
            [](const fs::path& root, const std::string&) {
                fs::create_directories(root / "a-folder");
                return root / "a-folder";
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::write_file(fixture.claude_config(), TransactionFixture::config_text);
        auto manager = fixture.workspace().load();
        ASSERT_NO_FATAL_FAILURE(interrupt_an_mcp_install(manager));
        auto record = testing::read_file(pending_path(manager));
        auto config = testing::read_file(fixture.claude_config());
        auto target = c.target(fixture.workspace().root(), record);
        fs::remove(pending_path(manager));
        fs::create_symlink(target, pending_path(manager));
        auto expected = damaged_text(manager, "it is a symbolic link, which QUV skills does not follow");

        auto restarted = fixture.workspace().load();
        QUV_ASSERT_ERROR(restarted.recover_pending(), expected);
        auto waiting = recover(restarted);
        ASSERT_FALSE(waiting.has_value());
        EXPECT_TRUE(waiting.error().set_aside);
        EXPECT_EQ(waiting.error().start_with, std::nullopt);
        QUV_ASSERT_ERROR(fixture.install_mcp(restarted), expected);
        QUV_ASSERT_ERROR(restarted.remove("no-such-install"), expected);

        QUV_ASSERT_OK_AND_ASSIGN(auto done, set_aside_pending(restarted));

        EXPECT_FALSE(done.read);
        EXPECT_EQ(done.left, std::vector<fs::path> {});
        EXPECT_FALSE(entry_at(pending_path(restarted)).has_value());
        expect_leads_to(done.record, target);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(testing::read_file(target), record);
        }
        EXPECT_EQ(testing::read_file(fixture.claude_config()), config);
        EXPECT_TRUE(restarted.store().installed.empty());
        QUV_ASSERT_OK(fixture.workspace().load().recover_pending());
        fs::remove_all(set_aside_folder(restarted));
    }
}

// Something other than a folder at the set-aside folder's name is not this
// program's: setting aside names the folder and what to do, keeps the record
// where it is, byte for byte, and neither moves nor follows what stands
// there; every change keeps waiting with the same words until the name is
// clear, and then setting aside works.
TEST_P(SetAsideDeadEndTest, SomethingOtherThanAFolderAtTheSetAsideNameIsNamedAndKept)
{
    struct Case {
        const char* name;
        // Puts it at `at`; where a link leads.
        std::function<std::optional<fs::path>(const fs::path& at, const fs::path& root)> put;
    };
    const Case cases[] = {
        { "a file",
            [](const fs::path& at, const fs::path&) {
                testing::write_file(at, "mine");
                return std::optional<fs::path>();
            } },
        { "a link to nowhere",
            [](const fs::path& at, const fs::path& root) {
                fs::create_symlink(root / "nowhere", at);
                return std::optional(root / "nowhere");
            } },
        { "a link to a folder",
            [](const fs::path& at, const fs::path& root) {
                fs::create_directories(root / "kept-elsewhere");
                fs::create_directory_symlink(root / "kept-elsewhere", at);
                return std::optional(root / "kept-elsewhere");
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = fixture.workspace().load();
        testing::write_file(pending_path(manager), "{\"action\":\"inst");
        auto folder = set_aside_folder(manager);
        auto link = c.put(folder, fixture.workspace().root());
        auto waiting_before = recover(manager);
        ASSERT_FALSE(waiting_before.has_value());

        QUV_ASSERT_ERROR(set_aside_pending(manager),
            fmt::format("QUV skills keeps the records it sets aside in the folder {}, but a file or a symbolic "
                        "link stands at that name. Move it away or remove it, then set the interrupted change "
                        "aside again; until then the recovery record stays at {}.",
                folder.string(), pending_path(manager).string()));

        EXPECT_EQ(testing::read_file(pending_path(manager)), "{\"action\":\"inst");
        if (link) {
            expect_leads_to(folder, *link);
        } else {
            EXPECT_EQ(testing::read_file(folder), "mine");
        }
        if (fs::exists(fixture.workspace().root() / "kept-elsewhere")) {
            EXPECT_TRUE(fs::is_empty(fixture.workspace().root() / "kept-elsewhere"));
        }
        EXPECT_FALSE(fs::exists(fixture.workspace().root() / "nowhere"));
        auto waiting = recover(manager);
        ASSERT_FALSE(waiting.has_value());
        EXPECT_EQ(waiting.error().text, waiting_before.error().text);
        EXPECT_TRUE(waiting.error().set_aside);

        fs::remove(folder);
        QUV_ASSERT_OK_AND_ASSIGN(auto done, set_aside_pending(manager));
        EXPECT_EQ(testing::read_file(done.record), "{\"action\":\"inst");
        QUV_ASSERT_OK(manager.recover_pending());
        fs::remove_all(folder);
        fs::remove_all(fixture.workspace().root() / "kept-elsewhere");
    }
}

// A change made while one of the variables that move an agent's folders was
// set otherwise than now.
struct Moved {
    const char* name;
    const char* agent;
    // The variables of the process that made the change, and of the start
    // after it, each a value under the workspace's root.
    std::map<std::string, std::string> made_with;
    std::map<std::string, std::string> started_with;
    bool skill;
    // The variable the words give, its value, and the agent folder they name,
    // each under the workspace's root.
    const char* variable;
    const char* value;
    const char* folder;
};

const Moved moved_cases[] = {
    { "Codex made with CODEX_HOME", "codex", { { "CODEX_HOME", "codex-home" } }, {}, false, "CODEX_HOME",
        "codex-home", "codex-home" },
    { "Codex made without CODEX_HOME", "codex", {}, { { "CODEX_HOME", "other-codex" } }, false, "CODEX_HOME",
        "home/.codex", "home/.codex" },
    { "OpenCode made with XDG_CONFIG_HOME", "opencode", { { "XDG_CONFIG_HOME", "config" } }, {}, true,
        "XDG_CONFIG_HOME", "config", "config/opencode" },
    { "Oh My Pi made with PI_CONFIG_DIR", "omp", { { "PI_CONFIG_DIR", "pi" } }, {}, false, "PI_CODING_AGENT_DIR",
        "pi/agent", "pi/agent" },
};

FixedEnvironment environment_of(const std::map<std::string, std::string>& variables, const fs::path& root)
{
    FixedEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.set(name, (root / value).string());
    return environment;
}

// A record that reads but names an agent folder a variable moved is told
// apart from one that does not read: the words name the folder it was made
// for and the start that settles it, with setting aside as the last way.
// That start settles it as any other (the install listed, then removable
// with what it wrote); setting aside instead leaves what the change wrote,
// named.
TEST_P(SetAsideDeadEndTest, ARecordMadeForAMovedAgentFolderNamesTheStartThatSettlesIt)
{
    auto root = fixture.workspace().root();
    for (const auto& c : moved_cases) {
        for (bool started_so : { true, false }) {
            SCOPED_TRACE(fmt::format("{}, {}", c.name, started_so ? "started so" : "set aside"));
            auto made = start_with(environment_of(c.made_with, root));
            auto agent = *find_agent(agents(made.machine()), c.agent);
            fs::create_directories(agent.root);
            fs::path changed;
            {
                CrashOnce crash(CrashPoint::step_done);
                if (c.skill) {
                    auto record = TransactionFixture::skill_record();
                    record.agent_id = c.agent;
                    auto target = QUV_MUST(skill_target(agent, "demo"));
                    changed = target;
                    QUV_ASSERT_ERROR(stage_skill(made, agent, record, target, TransactionFixture::skill_files(),
                                         std::string(40, 'a')),
                        simulated_crash);
                } else {
                    changed = agent.config;
                    auto installed = made.install_checked(
                        testing::mcp_item(), c.agent, std::nullopt, {}, util::http::Endpoints::compiled_in());
                    ASSERT_FALSE(installed.has_value());
                    ASSERT_EQ(installed.error(), simulated_crash);
                }
            }
            auto record = QUV_MUST(read_pending(testing::read_file(pending_path(made))));
            auto value = root / c.value;
            auto start = fmt::format("{}={}", c.variable, value.string());

            auto restarted = start_with(environment_of(c.started_with, root));
            auto waiting = recover(restarted);
            ASSERT_FALSE(waiting.has_value());
            auto expected = fmt::format(
                "The interrupted change of \"{}\" ({}) was made for the agent folder {}, but with {} as it is "
                "now, QUV skills looks for this agent elsewhere. To finish the change, quit QUV skills and "
                "start it with {}. If that folder is gone for good, set the interrupted change aside instead: "
                "QUV keeps its record in {} and leaves the agents' files as they are; what the change wrote "
                "there stays, with no install to remove it.",
                record.record.name, c.agent, (root / c.folder).string(), c.variable, start,
                set_aside_folder(restarted).string());
            EXPECT_EQ(waiting.error().text, expected);
            EXPECT_TRUE(waiting.error().set_aside);
            EXPECT_EQ(waiting.error().start_with, start);
            QUV_ASSERT_ERROR(restarted.remove("no-such-install"), expected);

            if (started_so) {
                auto variables = c.started_with;
                variables.erase(c.variable);
                auto environment = environment_of(variables, root);
                environment.set(c.variable, value.string());
                auto settled = start_with(environment);
                QUV_ASSERT_OK(settled.recover_pending());
                ASSERT_EQ(settled.store().installed.size(), 1u);
                QUV_ASSERT_OK(settled.remove(settled.store().installed.front().id));
                if (c.skill) {
                    EXPECT_FALSE(fs::exists(changed));
                } else if (fs::exists(changed)) {
                    EXPECT_EQ(testing::read_file(changed).find("acme/demo"), std::string::npos);
                }
            } else {
                QUV_ASSERT_OK_AND_ASSIGN(auto done, set_aside_pending(restarted));
                EXPECT_TRUE(done.read);
                EXPECT_EQ(done.left, std::vector { changed });
                EXPECT_TRUE(restarted.store().installed.empty());
                QUV_ASSERT_OK(restarted.recover_pending());
                fs::remove_all(changed);
            }
            EXPECT_FALSE(fs::exists(pending_path(restarted)));
        }
    }
}

// A record whose path no variable explains stays a damaged one.
TEST_P(SetAsideDeadEndTest, ARecordNoVariableExplainsIsDamaged)
{
    auto manager = fixture.workspace().load();
    ASSERT_NO_FATAL_FAILURE(interrupt_an_mcp_install(manager));
    auto text = testing::read_file(pending_path(manager));
    auto config = fixture.claude_config().string();
    auto at = text.find(config);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, config.size(), (fixture.workspace().root() / "elsewhere/.claude.json").string());
    testing::write_file(pending_path(manager), text);

    auto waiting = recover(manager);
    ASSERT_FALSE(waiting.has_value());
    EXPECT_EQ(waiting.error().text, damaged_text(manager, "Geçersiz yapılandırma yolu."));
    EXPECT_EQ(waiting.error().start_with, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    EveryHome, SetAsideDeadEndTest, ::testing::Values(Home::ext4, Home::bindfs, Home::sshfs), home_name);

} // namespace dead_ends
} // namespace
} // namespace quv::core::transactions
