/*
 * Runs the planner on throwaway home folders and checks which skills folders hold our copy
 * afterwards. A table of cases arranges a home, plans with given settings, then compares the files
 * on disk and the agent rows in the returned setup. Further tests cover adopt, which turns
 * collection on when it finds a copy of ours, and the JSON text of a setup. Every home lives in
 * its own temporary folder, and agents must be detected after the home is arranged, since
 * detection depends on the folders found there.
 */
#include <atomic>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/agents/agents.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "report_skill/setup.h"
#include "report_skill/template.h"
#include "support/temp_folder.h"

namespace quv::report_skill {
namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;
// Inside a test body `Setup` names the fixture's misspelling guard.
using SkillSetup = Setup;

// A made-up home, its support folder and a machine that looks at that home. It is filled as an
// aggregate, so the order of the fields is the order of the values in the braces below.
struct Home {
    fs::path home;
    fs::path support;
    core::Machine machine;

    // For example, copy(".claude/skills") is .claude/skills/quv-report/SKILL.md below the home.
    fs::path copy(const char* skills) const { return home / skills / "quv-report" / "SKILL.md"; }
    // Making an agent's root folder is enough for the agent to get a row in the setup.
    void detect(const char* root) const { fs::create_directories(home / root); }
    void place(const char* skills, std::string_view text) const { testing::write_file(copy(skills), text); }
    // The rendered text names the inbox below this home, so it must be rendered for the same home
    // the planner uses or the comparison fails.
    std::string ours() const { return render(home); }
};

// One row of the planner's table. The arrange step runs before the agents are detected, and the
// check runs after the folder lists have been compared.
struct PlanCase {
    const char* name;
    std::function<void(const Home&)> arrange;
    reports::Settings settings;
    // Skills folders (below the home) that hold our current copy afterwards.
    std::vector<const char*> current;
    // Skills folders without any copy afterwards.
    std::vector<const char*> missing;
    // May be null when the two folder lists already say everything about the case.
    std::function<void(const Home&, const SkillSetup&)> check;
};

// Finds an agent's row by its id. The result points into the given setup, so the setup must
// outlive it. An unknown id records a failure and gives an empty static row, so the caller's next
// expectation still has something to read.
const AgentStatus& row(const SkillSetup& setup, std::string_view id)
{
    static const AgentStatus none;
    for (const auto& agent : setup.agents)
        if (agent.agent_id == id)
            return agent;
    ADD_FAILURE() << "no row " << id;
    return none;
}

// Settings with collection on and the given agent ids switched off. The values follow the order of
// the fields, with collect second and the off list third.
reports::Settings collecting(Ids off = {})
{
    return reports::Settings { false, true, std::move(off) };
}

TEST(Plan, PutsOneCopyWhereTheWantedAgentsReadIt)
{
    std::vector<PlanCase> cases {
        { "Claude Code alone", [](const Home& h) { h.detect(".claude"); }, collecting(), { ".claude/skills" },
            {},
            [](const Home& h, const SkillSetup& setup) {
                // A failed ASSERT leaves the lambda here, so the indexing below never reaches into
                // an empty list.
                ASSERT_EQ(setup.agents.size(), 1u);
                EXPECT_EQ(setup.agents[0].state, SkillState::current);
                EXPECT_EQ(setup.agents[0].path, (h.home / ".claude/skills/quv-report").string());
                EXPECT_TRUE(setup.agents[0].shared_with.empty());
                EXPECT_TRUE(setup.agents[0].enabled);
            } },
        { "Cursor with Claude Code share the Claude folder",
            [](const Home& h) {
                h.detect(".claude");
                h.detect(".cursor");
            },
            collecting(), { ".claude/skills" }, { ".cursor/skills", ".agents/skills" },
            [](const Home& h, const SkillSetup& setup) {
                // Cursor reads the Claude folder besides its own, so one copy there serves both
                // agents, and its row names that folder, not .cursor/skills.
                EXPECT_EQ(row(setup, "cursor").path, (h.home / ".claude/skills/quv-report").string());
                EXPECT_EQ(row(setup, "cursor").shared_with, Ids { "claude" });
                EXPECT_EQ(row(setup, "claude").shared_with, Ids { "cursor" });
            } },
        { "Codex with Gemini CLI share the agents folder",
            [](const Home& h) {
                h.detect(".codex");
                h.detect(".gemini");
            },
            collecting(), { ".agents/skills" }, { ".codex/skills", ".gemini/skills" },
            [](const Home&, const SkillSetup& setup) {
                // The agents folder is the one both of them read, so a single copy there replaces
                // one copy in each agent's own folder.
                EXPECT_EQ(row(setup, "codex").shared_with, Ids { "gemini" });
                EXPECT_EQ(row(setup, "gemini").state, SkillState::current);
                EXPECT_FALSE(row(setup, "gemini").error);
            } },
        { "an agent that reads two copies is named only beside the agents of the copy it uses",
            [](const Home& h) {
                for (const char* root : { ".claude", ".cursor", ".codex", ".gemini" })
                    h.detect(root);
            },
            collecting(), { ".claude/skills", ".agents/skills" }, { ".cursor/skills", ".codex/skills" },
            [](const Home& h, const SkillSetup& setup) {
                // Cursor reads the Claude folder too, but uses the copy in the agents folder first.
                EXPECT_EQ(row(setup, "cursor").path, (h.home / ".agents/skills/quv-report").string());
                // The order of the names is not part of the rule here, only which agents appear.
                EXPECT_THAT(row(setup, "cursor").shared_with, ::testing::UnorderedElementsAre("codex", "gemini"));
                EXPECT_THAT(row(setup, "codex").shared_with, ::testing::UnorderedElementsAre("cursor", "gemini"));
                // Sharing counts the agents that use a copy, not those that could read it, so
                // Claude Code stands alone although Cursor reads its folder.
                EXPECT_TRUE(row(setup, "claude").shared_with.empty());
            } },
        { "Gemini CLI off moves Codex to its own folder",
            [](const Home& h) {
                h.detect(".codex");
                h.detect(".gemini");
                // This is the copy the two agents would share. Gemini CLI reads the agents folder,
                // so once it is off the copy has to leave there, and Codex gets one in
                // .codex/skills, which Gemini CLI does not read.
                h.place(".agents/skills", h.ours());
            },
            collecting({ "gemini" }), { ".codex/skills" }, { ".agents/skills", ".gemini/skills" },
            [](const Home& h, const SkillSetup& setup) {
                EXPECT_FALSE(row(setup, "gemini").enabled);
                EXPECT_EQ(row(setup, "gemini").state, SkillState::missing);
                EXPECT_FALSE(fs::exists(h.home / ".agents/skills/quv-report"));
            } },
        { "collect false removes our copies and tidies what we created",
            [](const Home& h) {
                h.detect(".claude");
                h.detect(".codex");
                // The first plan creates the skills folders itself, which gives the second plan
                // something of its own making to tidy.
                auto first = plan(core::detect_agents(h.machine), h.machine, h.support, collecting());
                // Without this the removal checks would also pass if the first plan had written
                // nothing.
                ASSERT_TRUE(fs::exists(h.copy(".agents/skills")));
            },
            reports::Settings { false, false, {} }, {}, { ".claude/skills", ".agents/skills" },
            [](const Home& h, const SkillSetup& setup) {
                // The first plan made .agents and .claude/skills, so both go. The .claude folder
                // was there before it and has to stay, even though it is now empty.
                EXPECT_FALSE(fs::exists(h.home / ".agents"));
                EXPECT_FALSE(fs::exists(h.home / ".claude/skills"));
                EXPECT_TRUE(fs::exists(h.home / ".claude"));
                EXPECT_FALSE(row(setup, "claude").enabled);
            } },
        { "a foreign copy is never touched and its agent gets none",
            [](const Home& h) {
                h.detect(".cursor");
                // The text lacks the installed marker, which makes the copy foreign. It lies in a
                // folder Cursor reads, though Claude Code itself is not detected.
                h.place(".claude/skills", "someone else's\n");
            },
            collecting(), {}, { ".cursor/skills", ".agents/skills", ".codex/skills" },
            [](const Home& h, const SkillSetup& setup) {
                // One foreign copy in a folder the agent reads decides its state, and the planner
                // does not get round it by writing into another folder.
                EXPECT_EQ(row(setup, "cursor").state, SkillState::foreign);
                EXPECT_EQ(testing::read_file(h.copy(".claude/skills")), "someone else's\n");
            } },
        { "an extra file beside ours keeps the folder",
            [](const Home& h) {
                h.detect(".claude");
                h.place(".agents/skills", h.ours());
                // Nobody chose the agents folder, so our copy there would normally be removed. The
                // extra file prevents that, and the copy beside it stays too.
                testing::write_file(h.home / ".agents/skills/quv-report/notes.txt", "mine");
            },
            collecting(), { ".claude/skills", ".agents/skills" }, {},
            [](const Home& h, const SkillSetup&) {
                // A second pass over the same home must still leave the extra file alone.
                auto again = reconcile(h.machine, h.support, collecting());
                EXPECT_TRUE(fs::exists(h.home / ".agents/skills/quv-report/notes.txt"));
                h.detect(".codex");
                // Codex is off but reads the agents folder, where our copy cannot be removed
                // because of the extra file. Its row carries that as an error, while Claude Code,
                // which reads only its own folder, has none.
                auto codex = reconcile(h.machine, h.support, collecting({ "codex" }));
                EXPECT_EQ(row(codex, "codex").error, std::string(other_files_text));
                EXPECT_FALSE(row(codex, "claude").error);
            } },
        { "an outdated copy in a chosen folder is rewritten",
            [](const Home& h) {
                h.detect(".claude");
                // The marker makes the copy ours and the other text makes it outdated, so the
                // planner may replace it.
                h.place(".claude/skills", std::string(installed_marker) + "\nold\n");
            },
            collecting(), { ".claude/skills" }, {}, nullptr },
        { "a current copy with CR LF ends is left as it is",
            [](const Home& h) {
                h.detect(".claude");
                std::string crlf;
                // Turns each line feed into CR LF, so the copy differs from the rendered text only
                // in its line ends.
                for (char c : h.ours())
                    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                h.place(".claude/skills", crlf);
            },
            collecting(), {}, {},
            [](const Home& h, const SkillSetup& setup) {
                EXPECT_EQ(row(setup, "claude").state, SkillState::current);
                // A rewrite would have put the rendered text with plain line feeds in its place,
                // and the search would find nothing.
                EXPECT_NE(testing::read_file(h.copy(".claude/skills")).find("\r\n"), std::string::npos);
            } },
        { "an undetected agent's folder loses a copy nobody chose",
            [](const Home& h) {
                h.detect(".claude");
                // Claude Code does not read the agents folder and no other agent is detected, so
                // this copy serves nobody and is removed although it is current.
                h.place(".agents/skills", h.ours());
            },
            collecting(), { ".claude/skills" }, { ".agents/skills" },
            [](const Home&, const SkillSetup& setup) { EXPECT_EQ(setup.agents.size(), 1u); } },
        { "collect unset changes nothing",
            [](const Home& h) {
                h.detect(".claude");
                // Unset is different from false: the copy here is not removed, and the detected
                // Claude Code gets none either.
                h.place(".agents/skills", h.ours());
            },
            reports::Settings {}, { ".agents/skills" }, { ".claude/skills" },
            [](const Home&, const SkillSetup& setup) { EXPECT_FALSE(setup.collect.has_value()); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp;
        // The machine and the home field must name the same folder, or the planner would work on
        // one home and the checks on another.
        Home h { temp.path() / "home", temp.path() / "support", testing::test_machine(temp.path() / "home") };
        fs::create_directories(h.home);
        c.arrange(h);
        // Detection comes after the arrange step because it depends on the folders that step
        // makes.
        SkillSetup setup = plan(core::detect_agents(h.machine), h.machine, h.support, c.settings);
        // Read from disk, not from the returned setup, so a row that claims more than was written
        // does not hide the difference.
        for (const char* folder : c.current)
            EXPECT_EQ(folder_state(h.home / folder, h.ours()), SkillState::current) << folder;
        for (const char* folder : c.missing)
            EXPECT_EQ(folder_state(h.home / folder, h.ours()), SkillState::missing) << folder;
        // A null check gives an empty std::function, and calling that would throw.
        if (c.check)
            c.check(h, setup);
    }
}

TEST(Plan, ASymbolicLinkInTheSkillsPathIsRefused)
{
    testing::TempFolder temp;
    Home h { temp.path() / "home", temp.path() / "support", testing::test_machine(temp.path() / "home") };
    h.detect(".claude");
    fs::create_directories(temp.path() / "elsewhere");
    // The link leads out of the home into an empty folder. A planner that followed it would leave
    // a file there, which the last expectation would notice.
    testing::make_user_link(temp.path() / "elsewhere", h.home / ".claude/skills");
    SkillSetup setup = plan(core::detect_agents(h.machine), h.machine, h.support, collecting());
    ASSERT_TRUE(row(setup, "claude").error);
    EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
}

TEST(Adopt, TurnsCollectionOnOnlyForACopyOfOurs)
{
    testing::TempFolder temp;
    Home h { temp.path() / "home", temp.path() / "support", testing::test_machine(temp.path() / "home") };
    reports::Reports store(h.home, h.support);
    h.detect(".claude");
    auto untouched = adopt(h.machine, h.support, store);
    // Finding nothing to adopt is a success, not an error; collection just stays unset and no copy
    // is written.
    ASSERT_TRUE(untouched);
    EXPECT_FALSE(store.settings().collect.has_value());
    EXPECT_FALSE(fs::exists(h.copy(".claude/skills")));

    // An outdated copy is enough: the marker shows it is ours, whatever the rest of the text says.
    h.place(".claude/skills", std::string(installed_marker) + "\nold\n");
    auto adopted = adopt(h.machine, h.support, store);
    ASSERT_TRUE(adopted) << adopted.error();
    EXPECT_EQ(store.settings().collect, true);
    // The row points into a temporary setup that lives until the end of this statement, so the
    // state has to be read here and the reference not kept.
    EXPECT_EQ(row(current(h.machine, store.settings()), "claude").state, SkillState::current);
    EXPECT_EQ(testing::read_file(h.copy(".claude/skills")), h.ours());
}

// Detecting the agents waits for the login shell. A start that leaves
// collection unset plans nothing and so never asks for it; one that turns
// collection on detects the agents it plans for.
TEST(Adopt, AsksForTheLoginShellOnlyWhenItPlans)
{
    testing::TempFolder temp;
    fs::path home = temp.path() / "home";
    std::atomic<int> probes { 0 };
    // Stands in for asking the login shell and counts how often that happens. The counter is
    // captured by reference and must outlive the machine; being atomic, it stays correct if the
    // probe runs on another thread.
    auto login_path = std::make_shared<core::locate::LoginShellPath>([&](const std::stop_token&) {
        ++probes;
        return std::optional<std::string>("/usr/bin");
    });
    // The machine is built by hand here so that it uses the counting login path.
    Home h { home, temp.path() / "support",
        core::Machine(home, std::make_shared<core::FixedEnvironment>(), login_path) };
    reports::Reports store(h.home, h.support);
    h.detect(".claude");
    ASSERT_TRUE(adopt(h.machine, h.support, store));
    EXPECT_EQ(probes, 0);

    h.place(".claude/skills", std::string(installed_marker) + "\nold\n");
    ASSERT_TRUE(adopt(h.machine, h.support, store));
    EXPECT_EQ(store.settings().collect, true);
    // One probe in total: the first adoption asked for none, and planning in the second needed
    // just one.
    EXPECT_EQ(probes, 1);
}

// The application ending while the adoption runs: what was not yet written
// stays as it was, and nothing is half done.
TEST(Adopt, ChangesNothingOnceStopped)
{
    testing::TempFolder temp;
    Home h { temp.path() / "home", temp.path() / "support", testing::test_machine(temp.path() / "home") };
    reports::Reports store(h.home, h.support);
    h.detect(".claude");
    std::string old_copy = std::string(installed_marker) + "\nold\n";
    h.place(".claude/skills", old_copy);
    std::stop_source stop;
    // Stop is requested before the adoption starts, so the token already says so at its first
    // look.
    stop.request_stop();

    auto adopted = adopt(h.machine, h.support, store, stop.get_token());
    // Being stopped is reported as success, so the files and the settings are what show that
    // nothing happened.
    ASSERT_TRUE(adopted) << adopted.error();
    EXPECT_FALSE(store.settings().collect.has_value());
    EXPECT_EQ(testing::read_file(h.copy(".claude/skills")), old_copy);

    // Collecting, the outdated copy would be rewritten.
    ASSERT_TRUE(store.set_collect(true));
    // The same stopped token is used again, now with collection on, which without the stop would
    // lead to a rewrite.
    adopted = adopt(h.machine, h.support, store, stop.get_token());
    ASSERT_TRUE(adopted) << adopted.error();
    EXPECT_EQ(testing::read_file(h.copy(".claude/skills")), old_copy);
}

TEST(Setup, LeavesOutPathAndErrorWhenAbsent)
{
    SkillSetup setup { std::nullopt, {},
        { AgentStatus { "claude", "Claude Code", false, SkillState::missing } } };
    // The whole text is compared, so key names and their order count as well. An unset collect is
    // written as null, while an absent path or error leaves no key at all.
    EXPECT_EQ(util::json::write_text(setup),
        R"({"collect":null,"off":[],"agents":[{"agentId":"claude","name":"Claude Code","enabled":false,"state":"missing","sharedWith":[]}]})");
}

} // namespace
} // namespace quv::report_skill
