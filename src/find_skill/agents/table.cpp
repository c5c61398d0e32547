/*
 * Holds the fixed data on each agent's tool and the small tests that go with it. A row of handled
 * keeps spans, not copies, so the arrays it points to must have static storage, and a change to a
 * shared array reaches each row that uses it. inspect gets its row from find_handled and asks
 * takes_prompt before it passes a prompt on; offers tells whether a help text has a given flag.
 * The ids are also compared as text where arguments and skills folders are chosen, so a renamed id
 * must change there too.
 */
#include "find_skill/agents/table.h"

#include <algorithm>

#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::find_skill::agents {
namespace {

constexpr std::string_view claude_commands[] = { "claude" };
constexpr std::string_view claude_required[]
    = { "-p", "--output-format", "--permission-mode", "--allowedTools", "--tools", "--disallowedTools" };
constexpr std::string_view claude_resume[] = { "--continue" };
// Each option used here is also in claude_required, so the help must offer it before a run. A list
// of tools is one argument, joined with commas.
constexpr std::string_view claude_access[] = { "--permission-mode", "dontAsk", "--tools", "Read,Glob,Grep",
    "--allowedTools", "Read,Glob,Grep", "--disallowedTools", "mcp__*" };

constexpr std::string_view codex_commands[] = { "codex" };
// The run uses the exec subcommand, so that is the help to ask for: codex exec --help. The droid
// row shares this array because its run starts with exec too.
constexpr std::string_view codex_help[] = { "exec" };
constexpr std::string_view codex_required[] = { "--sandbox", "--skip-git-repo-check" };
constexpr std::string_view codex_resume[] = { "--last", "--sandbox" };
constexpr std::string_view codex_access[] = { "--sandbox", "read-only" };

constexpr std::string_view gemini_commands[] = { "gemini" };
// The qwen row uses this array and plan_access as well, so a change made for gemini must also hold
// for qwen.
constexpr std::string_view gemini_required[] = { "-p", "--output-format", "--approval-mode" };
constexpr std::string_view gemini_resume[] = { "--resume" };
constexpr std::string_view plan_access[] = { "--approval-mode", "plan" };

// "agent" is a general name that another program may have, so the more specific one is tried
// first.
constexpr std::string_view cursor_commands[] = { "cursor-agent", "agent" };
constexpr std::string_view cursor_required[] = { "-p", "--mode", "--output-format" };
constexpr std::string_view continue_resume[] = { "--continue" };
constexpr std::string_view cursor_access[] = { "--mode", "ask" };

constexpr std::string_view qwen_commands[] = { "qwen" };

constexpr std::string_view droid_commands[] = { "droid" };
constexpr std::string_view droid_required[] = { "-o", "--cwd" };

constexpr std::string_view cline_commands[] = { "cline" };
constexpr std::string_view cline_required[] = { "--plan", "--json", "--auto-approve", "--cwd" };
constexpr std::string_view cline_access[] = { "--plan", "--auto-approve", "false" };

// Only codex's argument parser is known to end its options at "--"; the
// others see the prompt as a plain argument (claude's "-p" and cursor's are
// switches, and gemini's and qwen's parsers read a value that starts with "-"
// as the next option).
constexpr auto plain = PromptPlacement::plain;

// An empty span has a meaning in each column: nothing before "--help", no way to continue a
// conversation, no access arguments.
const std::array<HandledAgent, 7> handled = { {
    { "claude", "Claude Code", claude_commands, {}, claude_required, claude_resume, claude_access, plain },
    { "codex", "Codex", codex_commands, codex_help, codex_required, codex_resume, codex_access,
        PromptPlacement::after_options_end },
    { "gemini", "Gemini CLI", gemini_commands, {}, gemini_required, gemini_resume, plan_access, plain },
    { "cursor", "Cursor Agent", cursor_commands, {}, cursor_required, continue_resume, cursor_access, plain },
    { "qwen", "Qwen Code", qwen_commands, {}, gemini_required, continue_resume, plan_access, plain },
    { "droid", "Droid", droid_commands, codex_help, droid_required, {}, {}, plain },
    { "cline", "Cline", cline_commands, {}, cline_required, {}, cline_access, plain },
} };

// find_handled does not search these: "goose" gives null there, and inspect answers "missing".
constexpr std::array<ListedAgent, 8> listed = { {
    { "opencode", "OpenCode", "opencode" },
    { "antigravity", "Antigravity", "agy" },
    { "goose", "Goose", "goose" },
    { "amp", "Amp", "amp" },
    { "kimi", "Kimi Code", "kimi" },
    { "copilot", "GitHub Copilot", "copilot" },
    { "kiro", "Kiro", "kiro-cli" },
    { "augment", "Augment", "auggie" },
} };

bool is_separator(char32_t c)
{
    // A dash is not among them, so --output-format stays one piece, while --resume[=id] yields
    // --resume.
    return util::text::is_white_space(c) || c == U',' || c == U'=' || c == U'|' || c == U'[' || c == U']'
        || c == U'(' || c == U')' || c == U'<' || c == U'>';
}

} // namespace

std::span<const HandledAgent> handled_agents()
{
    return handled;
}

std::span<const ListedAgent> listed_agents()
{
    return listed;
}

// Null for an unknown id, otherwise a pointer into the static table, which the caller does not
// own.
const HandledAgent* find_handled(std::string_view id)
{
    auto found = std::ranges::find(handled, id, &HandledAgent::id);
    return found == handled.end() ? nullptr : &*found;
}

bool takes_prompt(const HandledAgent& agent, std::string_view prompt)
{
    // For claude "-list" is refused and "list" is taken; for codex both are.
    return agent.prompt_placement == PromptPlacement::after_options_end || !prompt.starts_with('-');
}

bool offers(std::string_view help, std::string_view flag)
{
    std::size_t start = 0;
    // Goes one step past the last byte and treats the end as a separator, so a flag at the very
    // end is compared too. In "-p, --mode ask" the comma at 2 closes "-p", the space at 3 closes
    // an empty piece, and the space at 10 closes "--mode", which began at 4.
    for (std::size_t at = 0; at <= help.size();) {
        std::size_t length = 1;
        bool separator = at == help.size();
        if (!separator) {
            auto decoded = util::text::decode_at(help, at);
            length = decoded.length;
            separator = is_separator(decoded.code_point);
        }
        if (separator) {
            // The whole piece must be equal, so a help text with only --model does not offer
            // --mode.
            if (help.substr(start, at - start) == flag)
                return true;
            // A white space character can take several bytes; the next piece starts after all of
            // them.
            start = at + length;
        }
        at += length;
    }
    return false;
}

} // namespace quv::find_skill::agents
