/*
 * Runs one agent's tool over a project folder and turns whatever happens into needs or an outcome
 * word. inspect first rules out what cannot run, then settles the prompt, and only then starts the
 * tool with the arguments from arguments_for. read_run sorts the result by how the run failed, how
 * the tool exited and what the envelope search finds in its output. SkillCleanup spans prompt
 * choice and run, so a placed skill file is there while the tool works and is removed afterwards.
 */
#include "find_skill/agents/inspect.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "find_skill/agents/ask_prompt.h"
#include "find_skill/agents/check.h"
#include "find_skill/agents/envelope.h"
#include "find_skill/agents/finder_skill.h"
#include "find_skill/agents/run.h"
#include "find_skill/needs/query.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::find_skill::agents {
namespace {

// valid_finder_skill looks for these same words in the fetched skill, so the two must change
// together.
constexpr std::string_view skill_prompt = "QUV find";

// Must be lower case, since the output is lowered before the search.
constexpr std::array<std::string_view, 8> auth_words = { "sign in", "signed in", "log in", "login",
    "authentication", "api key", "subscription", "unauthorized" };

std::vector<std::string> arguments_for(
    const HandledAgent& agent, const Check& check, const InspectInput& input, const std::string& prompt)
{
    auto access = access_arguments(agent, check.sandbox);
    std::vector<std::string> arguments;
    auto add = [&](std::initializer_list<std::string_view> texts) {
        arguments.insert(arguments.end(), texts.begin(), texts.end());
    };
    auto add_access = [&] { arguments.insert(arguments.end(), access.begin(), access.end()); };
    if (agent.id == "claude") {
        add({ "-p", prompt, "--output-format", "json" });
        add_access();
        if (input.resume)
            add({ "--continue" });
    } else if (agent.id == "codex") {
        if (input.resume)
            add({ "exec", "resume", "--last" });
        else
            add({ "exec" });
        add_access();
        if (!input.resume)
            add({ "--skip-git-repo-check" });
        // Everything after "--" is read as plain text, so a prompt that starts with a dash is not
        // taken for an option. It must stay behind all other arguments.
        add({ "--", prompt });
    } else if (agent.id == "gemini" || agent.id == "qwen") {
        add({ "-p", prompt, "--output-format", "json" });
        add_access();
        if (input.resume)
            add(agent.id == "gemini" ? std::initializer_list<std::string_view> { "--resume", "latest" }
                                     : std::initializer_list<std::string_view> { "--continue" });
    } else if (agent.id == "cursor") {
        add({ "-p" });
        add_access();
        add({ "--output-format", "json", prompt });
        if (input.resume)
            add({ "--continue" });
    } else if (agent.id == "droid") {
        // Neither this branch nor the next looks at input.resume: their table rows have no resume
        // flags, so inspect has already answered "resume" by then.
        add({ "exec", "-o", "json", "--cwd", input.folder, prompt });
    } else {
        // Reached by cline, the one handled id without a branch of its own; a new table row would
        // land here too unless it gets one. The access arguments are written out, so a change to
        // cline_access does not reach this command.
        add({ "--plan", "--json", "--auto-approve", "false", "--cwd", input.folder, prompt });
    }
    return arguments;
}

std::string outcome_of_exit(const Output& output)
{
    // The line feed keeps a word from matching across the end of one stream and the start of the
    // other. "Please Log In" in either gives "auth".
    std::string text = util::text::to_ascii_lower(output.out + "\n" + output.err);
    bool auth = std::ranges::any_of(
        auth_words, [&](std::string_view word) { return text.find(word) != std::string::npos; });
    return auth ? "auth" : "failed";
}

InspectResult read_run(const Result<Output, RunFailure>& ran)
{
    if (!ran) {
        if (ran.error().kind == RunFailure::Kind::timeout)
            return std::string("timeout");
        // A run stopped by the quit carries error 0 and so ends as "failed".
        return std::string(ran.error().error == ENOENT ? "missing" : "failed");
    }
    if (!ran->success)
        return outcome_of_exit(*ran);
    // Only standard output is searched. No answer object gives "invalid", while an answer without
    // needs gives "empty".
    auto needs = envelope::from_text(ran->out, 0);
    if (!needs)
        return std::string("invalid");
    if (needs->empty())
        return std::string("empty");
    return std::move(*needs);
}

// Removes the finder skill of this run whatever the run's outcome.
class SkillCleanup {
public:
    explicit SkillCleanup(FinderSkill& skill)
        : m_skill(skill)
    {
    }
    ~SkillCleanup() { remove_finder_skill(m_skill); }
    SkillCleanup(const SkillCleanup&) = delete;
    SkillCleanup& operator=(const SkillCleanup&) = delete;

private:
    // A reference, since install_finder_skill fills in the created folders after this object is
    // built and the destructor must see them.
    FinderSkill& m_skill;
};

} // namespace

InspectResult inspect(
    const core::Machine& machine, const util::http::Endpoints& endpoints, const InspectInput& input)
{
    const HandledAgent* agent = find_handled(input.agent);
    if (!agent)
        return std::string("missing");
    auto check = check_agent(machine, *agent);
    if (!check)
        return std::string(check.error().found ? "unsupported" : "missing");
    if (input.resume && !check->resume)
        return std::string("resume");
    if (!util::text::is_valid_utf8(input.folder))
        return std::string("project");

    Placement placement { input.folder, machine.home(), agent->id };
    FinderSkill skill = finder_skill_for(placement);
    // Built even when use_skill is false, so a marked copy left by an earlier run goes too. The
    // destructor runs after the return expression, which has waited for the tool by then.
    SkillCleanup cleanup(skill);
    std::string prompt(ask_prompt::builtin_prompt);
    if (auto http = client(endpoints)) {
        if (input.use_skill && install_finder_skill(skill, placement, *http, endpoints.site))
            prompt = skill_prompt;
        else
            prompt = ask_prompt::fetch(*http, endpoints.site);
    }
    // A prompt from the site that starts with a dash gives way to the built-in one, except for
    // codex.
    if (!takes_prompt(*agent, prompt))
        prompt = ask_prompt::builtin_prompt;
    return read_run(
        run(check->tool, input.folder, arguments_for(*agent, *check, input, prompt), input.limit));
}

} // namespace quv::find_skill::agents
