/*
 * Checks the three parts that deciding about a copy rests on: the text rendered for a home, the
 * list of skills folders each agent reads, and the state of one folder compared with the rendered
 * text. The rendered text is passed to folder_state, so a copy is current only for the home it was
 * rendered for.
 */
#include "report_skill/state.h"

#include <gtest/gtest.h>

#include "core/agents/agents.h"
#include "core/support/files.h"
#include "core/support/test_machine.h"
#include "report_skill/template.h"
#include "support/temp_folder.h"

namespace quv::report_skill {
namespace {

namespace fs = std::filesystem;

TEST(Render, PutsTheInboxInEveryPlaceholder)
{
    // The literal holds one backslash, and the inbox path comes out with forward slashes, as
    // /home/a/b/.quv/reports/inbox.
    std::string text = render("/home/a\\b");
    EXPECT_EQ(text.find("{{INBOX}}"), std::string::npos);
    std::size_t count = 0;
    for (std::size_t at = text.find("/home/a/b/.quv/reports/inbox"); at != std::string::npos;
         at = text.find("/home/a/b/.quv/reports/inbox", at + 1))
        ++count;
    EXPECT_EQ(count, 5u);
    EXPECT_NE(text.find(installed_marker), std::string::npos);
    // Copies are recognised by this marker. Changing it would make copies written with the old one
    // foreign, so they would no longer be updated.
    EXPECT_EQ(installed_marker.size(), 49u);
    EXPECT_EQ(text.back(), '\n');
}

TEST(Folders, FollowTheAgentTable)
{
    testing::TempFolder temp;
    fs::path home = temp.path();
    core::FixedEnvironment environment;
    // Moves the Codex folder away from its default. Cursor reads that folder too, so its list has
    // to follow the variable as well.
    environment.set("CODEX_HOME", (home / "cx").string());
    auto machine = testing::test_machine(home, environment);
    auto agents = core::agents(machine);
    // The result of the lookup is dereferenced unchecked, so the id must be in the agent table.
    auto of = [&](const char* id) { return folders(*core::find_agent(agents, id), machine); };
    using List = std::vector<fs::path>;
    // The lists are compared in order, so a folder that changes place fails the test just as a
    // missing one does.
    EXPECT_EQ(of("codex"), (List { home / ".agents/skills", home / "cx/skills" }));
    EXPECT_EQ(of("claude"), (List { home / ".claude/skills" }));
    EXPECT_EQ(of("gemini"), (List { home / ".gemini/skills", home / ".agents/skills" }));
    EXPECT_EQ(of("cursor"),
        (List {
            home / ".cursor/skills", home / ".agents/skills", home / ".claude/skills", home / "cx/skills" }));
    EXPECT_EQ(of("opencode"),
        (List { home / ".config/opencode/skills", home / ".agents/skills", home / ".claude/skills" }));
    EXPECT_EQ(of("antigravity"), (List { home / ".gemini/config/skills" }));
}

TEST(FolderState, TellsOursFromSomeoneElses)
{
    testing::TempFolder temp;
    fs::path folder = temp.path() / "skills";
    fs::path file = folder / "quv-report" / "SKILL.md";
    std::string rendered = render(temp.path());
    EXPECT_EQ(folder_state(folder, rendered), SkillState::missing);

    std::string crlf;
    for (char c : rendered)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Line ends do not count: the rendered text with CR LF is still current.
    testing::write_file(file, crlf);
    EXPECT_EQ(folder_state(folder, rendered), SkillState::current);

    testing::write_file(file, std::string("older\n") + std::string(installed_marker) + "\n");
    EXPECT_EQ(folder_state(folder, rendered), SkillState::outdated);

    testing::write_file(file, "---\nname: quv-report\n---\nmine\n");
    EXPECT_EQ(folder_state(folder, rendered), SkillState::foreign);

    // The byte FF never occurs in UTF-8. The marker is there, but text that is not valid UTF-8 is
    // not taken as ours.
    testing::write_file(file, std::string(installed_marker) + "\xff\n");
    EXPECT_EQ(folder_state(folder, rendered), SkillState::foreign);

    // The quv-report folder remains without its file, and that is foreign, not missing.
    fs::remove(file);
    EXPECT_EQ(folder_state(folder, rendered), SkillState::foreign);
}

} // namespace
} // namespace quv::report_skill
