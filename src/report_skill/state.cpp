/*
 * Works out where an agent looks for the report skill and what it finds there. folders lists the
 * places, folder_state judges one of them against the text from render, and locate reduces those
 * states to one answer. Callers pass the rendered text in, so one rendering serves many folders.
 * Both sides of the comparison must have plain line feeds, which is why render and folder_state
 * share without_crlf.
 */
#include "report_skill/state.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "core/agents/agents.h"
#include "core/created/paths.h"
#include "core/files/read_optional.h"
#include "report_skill/template.h"
#include "util/text/utf8.h"

namespace quv::report_skill {
namespace {

// The enum value is the index, so the order must stay that of SkillState.
constexpr std::array<std::string_view, 4> state_texts = { "missing", "current", "outdated", "foreign" };

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, as it would match without end.
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string without_crlf(std::string text)
{
    replace_all(text, "\r\n", "\n");
    return text;
}

} // namespace

std::string_view state_text(SkillState state)
{
    return state_texts[static_cast<std::size_t>(state)];
}

std::string render(const std::filesystem::path& home)
{
    std::string inbox = util::text::lossy_utf8((home / ".quv" / "reports" / "inbox").native());
    // The path goes into shell and PowerShell lines alike: C:\Users\me becomes
    // C:/Users/me/.quv/reports/inbox.
    std::ranges::replace(inbox, '\\', '/');
    std::string text(skill_template);
    replace_all(text, "{{INBOX}}", inbox);
    return without_crlf(std::move(text));
}

// The order matters: locate answers with the first match of a kind, and choose breaks ties in
// favour of the earlier folder.
std::vector<std::filesystem::path> folders(const core::Agent& agent, const core::Machine& machine)
{
    const std::filesystem::path& home = machine.home();
    std::vector<std::filesystem::path> list { agent.skills };
    // Takes the root from the agent table, since it need not be .codex under the home. As a
    // lambda, it builds the table only for the agent that needs it.
    auto codex_skills = [&] {
        auto table = core::agents(machine);
        const core::Agent* codex = core::find_agent(table, "codex");
        return codex ? codex->root / "skills" : home / ".codex" / "skills";
    };
    if (agent.id == "omp" || agent.id == "gemini") {
        list.push_back(home / ".agents" / "skills");
    } else if (agent.id == "codex") {
        list.push_back(agent.root / "skills");
    } else if (agent.id == "cursor") {
        list.push_back(home / ".agents" / "skills");
        list.push_back(home / ".claude" / "skills");
        list.push_back(codex_skills());
    } else if (agent.id == "opencode") {
        list.push_back(home / ".agents" / "skills");
        list.push_back(home / ".claude" / "skills");
    }
    std::vector<std::filesystem::path> unique;
    // Two entries can name the same folder, for example when an agent's own folder is also one of
    // the shared ones; the first is kept.
    for (auto& folder : list)
        if (std::ranges::none_of(
                unique, [&](const auto& kept) { return core::created::same_path(kept, folder); }))
            unique.push_back(std::move(folder));
    return unique;
}

SkillState folder_state(const std::filesystem::path& skills_folder, std::string_view rendered)
{
    std::filesystem::path entry = skills_folder / skill_folder_name;
    auto text = core::read_optional(entry / skill_file_name);
    // Without usable text the entry itself decides: a quv-report folder lacking SKILL.md, or a
    // dangling link of that name, is foreign, and no entry at all is missing.
    if (!text || !*text || !util::text::is_valid_utf8(**text)) {
        std::error_code error;
        bool present = std::filesystem::exists(std::filesystem::symlink_status(entry, error));
        return present ? SkillState::foreign : SkillState::missing;
    }
    std::string normalised = without_crlf(std::move(**text));
    if (normalised == rendered)
        return SkillState::current;
    // Tested after equality, because the current text holds the marker too.
    if (normalised.find(installed_marker) != std::string::npos)
        return SkillState::outdated;
    return SkillState::foreign;
}

Located locate(const core::Agent& agent, const core::Machine& machine, std::string_view rendered)
{
    std::optional<Located> current, outdated;
    for (const auto& folder : folders(agent, machine)) {
        SkillState state = folder_state(folder, rendered);
        Located here { state, folder / skill_folder_name };
        // Ends the search even when a current copy was seen earlier. Outdated, current, current
        // gives the second folder; a foreign one after them would win instead.
        if (state == SkillState::foreign)
            return here;
        if (state == SkillState::current && !current)
            current = here;
        if (state == SkillState::outdated && !outdated)
            outdated = here;
    }
    if (current)
        return *current;
    if (outdated)
        return *outdated;
    return {};
}

std::string agent_state(const core::Agent& agent, const core::Machine& machine)
{
    return std::string(state_text(locate(agent, machine, render(machine.home())).state));
}

} // namespace quv::report_skill
