/*
 * Runs whole inspections against the fake agent CLIs and a fake site, and judges them by the
 * outcome string and by the log in which the fakes record their folder and arguments. The fixture
 * starts the site, hands its address to the endpoints and names the log file through an
 * environment variable. Tests then steer the fakes' replies and failures or change what the site
 * serves. The log grows over a test, so what is searched or counted in it covers every run so far.
 */
#include "find_skill/agents/inspect.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fakes/site/fake_site_find.h"
#include "find_skill/agents/agents_fixture.h"
#include "find_skill/agents/ask_prompt.h"
#include "find_skill/agents/finder_skill.h"

namespace quv::find_skill::agents {
namespace {

namespace fs = std::filesystem;
using Reply = fakes::FakeSiteFind::Reply;

// Binary mode keeps each byte, which the comparison of a user's own skill relies on. A file that
// cannot be opened reads as an empty text.
std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Inspect : public testing::FakeAgents {
protected:
    void SetUp() override
    {
        site.start();
        endpoints.site = site.base_url();
        endpoints.ca_file = site.ca_file();
        fs::create_directories(project);
        // Set through the fixture, so the variable is cleared afterwards and this test's path does
        // not reach the next one.
        steer("QUV_FAKE_AGENT_LOG", log.string());
    }

    // The phrases, or the outcome word.
    std::string outcome(InspectInput input)
    {
        if (input.folder.empty())
            input.folder = project.string();
        auto result = inspect(machine, endpoints, input);
        if (auto* word = std::get_if<std::string>(&result))
            return *word;
        std::string phrases;
        // Each need becomes `q:type(why);`, with the brackets left out when `why` is empty. Two
        // needs thus read as "postgres:mcp(stores the orders);stripe payments:any;".
        for (const auto& need : std::get<std::vector<Need>>(result))
            phrases += need.q + ":" + need.type + (need.why.empty() ? "" : "(" + need.why + ")") + ";";
        return phrases;
    }

    std::string run_log() { return read(log); }

    fs::path project = temp.path() / "project";
    fs::path log = temp.path() / "agent.log";
    // Declared before `finder`, which is built on it: members are initialised in this order and
    // destroyed in reverse.
    fakes::FakeSite site { temp.path() };
    fakes::FakeSiteFind finder { site };
    util::http::Endpoints endpoints;
    const std::string needs = "postgres:mcp(stores the orders);stripe payments:any;";
};

// kimi is installed but cannot be driven and nobody is unknown, and both give the same word. droid
// is usable but cannot resume. No log file may exist at the end, which shows that the refusals
// came before any agent was given the task.
TEST_F(Inspect, refuses_agents_it_cannot_drive_before_any_run)
{
    EXPECT_EQ(outcome({ .agent = "kimi" }), "missing");
    EXPECT_EQ(outcome({ .agent = "nobody" }), "missing");
    EXPECT_EQ(outcome({ .agent = "droid", .resume = true }), "resume");
    steer("QUV_FAKE_HELP_WITHOUT", "--disallowedTools");
    EXPECT_EQ(outcome({ .agent = "claude" }), "unsupported");
    EXPECT_FALSE(fs::exists(log));
}

struct ShapeCase {
    std::string agent;
    std::string shape;
};

// Adds only the parameter interface, because TestWithParam would bring in a second
// `::testing::Test` base next to the fixture's.
class InspectShapes : public Inspect, public ::testing::WithParamInterface<ShapeCase> { };

TEST_P(InspectShapes, read_the_needs_of_every_envelope)
{
    steer("QUV_FAKE_AGENT_REPLY", GetParam().shape);
    EXPECT_EQ(outcome({ .agent = GetParam().agent }), needs);
}

INSTANTIATE_TEST_SUITE_P(Replies, InspectShapes,
    ::testing::Values(ShapeCase { "claude", "envelope" }, ShapeCase { "gemini", "lines" },
        ShapeCase { "cursor", "fenced" }, ShapeCase { "qwen", "text" }, ShapeCase { "codex", "prose" },
        ShapeCase { "droid", "envelope" }, ShapeCase { "cline", "envelope" }));

// Steered values stay until changed, so the three modes run with the reply still at "none", and
// yet each gives its own word instead of "invalid".
TEST_F(Inspect, maps_failed_runs_to_outcome_words)
{
    steer("QUV_FAKE_AGENT_REPLY", "empty");
    EXPECT_EQ(outcome({ .agent = "claude" }), "empty");
    steer("QUV_FAKE_AGENT_REPLY", "none");
    EXPECT_EQ(outcome({ .agent = "claude" }), "invalid");
    steer("QUV_FAKE_AGENT_MODE", "auth");
    EXPECT_EQ(outcome({ .agent = "claude" }), "auth");
    steer("QUV_FAKE_AGENT_MODE", "crash");
    EXPECT_EQ(outcome({ .agent = "claude" }), "failed");
    // This run ends only through its limit, so a limit of one second keeps the test short.
    steer("QUV_FAKE_AGENT_MODE", "hang");
    EXPECT_EQ(outcome({ .agent = "claude", .limit = std::chrono::seconds(1) }), "timeout");
}

// Pins the exact arguments of three runs, one per log line. codex gets its resume words first and
// the prompt last, after `--`. gemini takes the prompt right behind `-p` and the resume arguments
// at the end. droid is also told the folder through `--cwd`, with the prompt last.
TEST_F(Inspect, passes_the_read_only_arguments_and_the_site_prompt)
{
    EXPECT_EQ(outcome({ .agent = "codex", .resume = true }), needs);
    EXPECT_EQ(outcome({ .agent = "gemini", .resume = true }), needs);
    EXPECT_EQ(outcome({ .agent = "droid" }), needs);
    auto prompt = "argument: Name the needs of this project as quv_find JSON.\n";
    EXPECT_EQ(run_log(),
        "folder: " + project.string()
            + "\nargument: exec\nargument: resume\nargument: --last\nargument: --sandbox\n"
              "argument: read-only\nargument: --\n"
            + prompt + "folder: " + project.string() + "\nargument: -p\n" + prompt
            + "argument: --output-format\nargument: json\nargument: --approval-mode\nargument: plan\n"
              "argument: --sandbox\nargument: --resume\nargument: latest\n"
            + "folder: " + project.string()
            + "\nargument: exec\nargument: -o\nargument: json\nargument: --cwd\n"
              "argument: "
            + project.string() + "\n" + prompt);
}

// Three prompts that cannot be used: one of 8193 bytes, one of blanks only, and a 503 reply. None
// of them fails the inspection; each run gets the built-in prompt, so the log must hold it three
// times.
TEST_F(Inspect, falls_back_to_the_builtin_prompt)
{
    finder.set_prompt_reply({ 200, nlohmann::json { { "prompt", std::string(8193, 'p') } }.dump(), {}, {} });
    EXPECT_EQ(outcome({ .agent = "droid" }), needs);
    finder.set_prompt_reply({ 200, R"({"prompt": "   "})", {}, {} });
    EXPECT_EQ(outcome({ .agent = "droid" }), needs);
    finder.set_prompt_reply({ 503, "{}", {}, {} });
    EXPECT_EQ(outcome({ .agent = "droid" }), needs);
    // The leading "argument: " and the newline make this match a whole argument, not a prompt that
    // merely contains the text.
    std::string builtin = "argument: " + std::string(ask_prompt::builtin_prompt) + "\n";
    auto text = run_log();
    std::size_t count = 0;
    for (auto at = text.find(builtin); at != std::string::npos; at = text.find(builtin, at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
}

constexpr std::string_view option_like_prompt = "--dangerously-bypass-approvals-and-sandbox";

// codex gets the prompt behind `--`, where it can no longer be read as an option, so the site's
// text may be passed on unchanged. The second search starts after the first hit, to prove the same
// for the resumed run.
TEST_F(Inspect, passes_a_site_prompt_that_looks_like_an_option_after_the_end_of_options)
{
    finder.set_prompt_reply({ 200, nlohmann::json { { "prompt", option_like_prompt } }.dump(), {}, {} });
    EXPECT_EQ(outcome({ .agent = "codex" }), needs);
    EXPECT_EQ(outcome({ .agent = "codex", .resume = true }), needs);
    std::string ended = "argument: --\nargument: " + std::string(option_like_prompt) + "\n";
    auto text = run_log();
    auto first = text.find(ended);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(ended, first + 1), std::string::npos) << text;
}

// For these agents an option-like prompt from the site is replaced by the built-in one. The
// argument lists of gemini and droid, for instance, have no `--` that would mark the prompt as
// plain text.
class InspectPlainPrompt : public Inspect, public ::testing::WithParamInterface<std::string> { };

TEST_P(InspectPlainPrompt, never_passes_a_site_prompt_that_looks_like_an_option)
{
    finder.set_prompt_reply({ 200, nlohmann::json { { "prompt", option_like_prompt } }.dump(), {}, {} });
    EXPECT_EQ(outcome({ .agent = GetParam() }), needs);
    auto text = run_log();
    EXPECT_EQ(text.find(option_like_prompt), std::string::npos) << text;
    EXPECT_NE(text.find("argument: " + std::string(ask_prompt::builtin_prompt) + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Agents, InspectPlainPrompt, ::testing::Values("claude", "gemini", "cursor", "qwen", "droid", "cline"));

// With the skill in place the prompt shrinks to "QUV find", and the fake logs the skill folder it
// sees. The log therefore proves that the skill was there during the run, and the folder checks
// prove that it is gone afterwards.
TEST_F(Inspect, places_the_finder_skill_for_the_run_only)
{
    EXPECT_EQ(outcome({ .agent = "claude", .use_skill = true }), needs);
    auto text = run_log();
    EXPECT_NE(text.find("argument: QUV find\n"), std::string::npos) << text;
    EXPECT_NE(text.find("skill: .claude/skills\n"), std::string::npos) << text;
    // Nothing is left: not the skill, not the folders its write made.
    EXPECT_FALSE(fs::exists(project / ".claude"));

    // Whatever the outcome.
    steer("QUV_FAKE_AGENT_MODE", "crash");
    // codex reads skills from `.agents`, so that is the folder which must be gone after the crash.
    EXPECT_EQ(outcome({ .agent = "codex", .use_skill = true }), "failed");
    EXPECT_FALSE(fs::exists(project / ".agents"));
}

// This file has the finder skill's name but not its contents, so it counts as the user's. It is
// neither overwritten nor removed, and the run goes on with the ordinary prompt.
TEST_F(Inspect, leaves_a_users_own_skill_byte_for_byte)
{
    auto mine = project / ".claude" / "skills" / "quv-find" / "SKILL.md";
    fs::create_directories(mine.parent_path());
    std::ofstream(mine, std::ios::binary) << "---\nname: quv-find\n---\nmy own\n";
    EXPECT_EQ(outcome({ .agent = "claude", .use_skill = true }), needs);
    EXPECT_EQ(read(mine), "---\nname: quv-find\n---\nmy own\n");
    EXPECT_EQ(run_log().find("argument: QUV find"), std::string::npos);
}

// The other copy lies in the temporary home, outside the project, and its bare folder is enough.
// No second copy is placed in the project, and codex is asked with the ordinary prompt.
TEST_F(Inspect, keeps_out_of_the_way_of_another_visible_copy)
{
    fs::create_directories(temp.path() / ".agents" / "skills" / "quv-find");
    EXPECT_EQ(outcome({ .agent = "codex", .use_skill = true }), needs);
    EXPECT_EQ(run_log().find("argument: QUV find"), std::string::npos);
    EXPECT_FALSE(fs::exists(project / ".agents"));
}

// A file equal to the site's skill plus the marker counts as ours even though this run did not
// write it. It is used and then removed with its `quv-find` folder, while the `skills` folder
// stays because it holds another file.
TEST_F(Inspect, uses_an_identical_copy_of_ours_and_removes_it)
{
    auto ours = project / ".qwen" / "skills" / "quv-find" / "SKILL.md";
    fs::create_directories(ours.parent_path());
    std::ofstream(project / ".qwen" / "skills" / "other.md") << "kept";
    std::ofstream(ours, std::ios::binary) << fakes::FakeSiteFind::valid_skill() << finder_skill_marker;
    EXPECT_EQ(outcome({ .agent = "qwen", .use_skill = true }), needs);
    EXPECT_NE(run_log().find("argument: QUV find"), std::string::npos);
    EXPECT_FALSE(fs::exists(ours.parent_path()));
    EXPECT_TRUE(fs::exists(project / ".qwen" / "skills" / "other.md"));
}

// The required words are there but the name is wrong. The skill is not placed, and the inspection
// still succeeds with the ordinary prompt.
TEST_F(Inspect, refuses_a_finder_skill_that_does_not_check)
{
    finder.set_skill_reply({ 200, "---\nname: something-else\n---\nQUV find quv_find\n", {}, {} });
    EXPECT_EQ(outcome({ .agent = "claude", .use_skill = true }), needs);
    EXPECT_EQ(run_log().find("argument: QUV find"), std::string::npos);
    EXPECT_FALSE(fs::exists(project / ".claude"));
}

// The text must begin with `---` at its first byte, so a leading newline fails. The name line must
// come before the closing `---` and match in full: indentation, a trailing space and a carriage
// return are tolerated, "quv-finder" is not. "QUV find" and "quv_find" must both occur.
TEST(FinderSkill, checks_the_front_matter_and_words)
{
    EXPECT_TRUE(valid_finder_skill(fakes::FakeSiteFind::valid_skill()));
    EXPECT_TRUE(valid_finder_skill("---\nx: 1\n  name: quv-find \r\n---\nQUV find quv_find"));
    EXPECT_FALSE(valid_finder_skill("---\nname: quv-find\n---\nQUV find only"));
    EXPECT_FALSE(valid_finder_skill("---\nname: quv-finder\n---\nQUV find quv_find"));
    EXPECT_FALSE(valid_finder_skill("\n---\nname: quv-find\n---\nQUV find quv_find"));
    EXPECT_FALSE(valid_finder_skill("---\nQUV find quv_find\nname: quv-find"));
    EXPECT_EQ(finder_skill_marker.size(), 51u);
}

} // namespace
} // namespace quv::find_skill::agents
