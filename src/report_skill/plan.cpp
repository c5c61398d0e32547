/*
 * Brings the skills folders in line with the report settings. Once collection has been chosen,
 * choose picks the folders that are to hold a copy, and a sorted walk over the folders of all
 * agents then writes missing or outdated copies there and removes ours elsewhere. Failures are
 * gathered per folder, and setup_of reads the folders again afterwards, so the answer shows what
 * is really on disk.
 */
#include <algorithm>
#include <system_error>

#include "core/agents/agents.h"
#include "core/created/paths.h"
#include "core/created/registry.h"
#include "core/files/os_error.h"
#include "core/files/path_rules.h"
#include "core/files/read_optional.h"
#include "core/files/write_atomic.h"
#include "report_skill/setup.h"
#include "report_skill/template.h"

namespace quv::report_skill {
namespace {

using Folders = std::vector<std::filesystem::path>;

bool contains(const Folders& list, const std::filesystem::path& folder)
{
    return std::ranges::any_of(
        list, [&](const auto& item) { return core::created::same_path(item, folder); });
}

void add_unique(Folders& list, const std::filesystem::path& folder)
{
    if (!contains(list, folder))
        list.push_back(folder);
}

// A detected agent that collects and has no foreign folder, with the folders it reads. The agent
// pointer borrows from the span given to choose.
struct Wanted {
    const core::Agent* agent;
    Folders folders;
};

// The folders that must hold a copy: every wanted agent reads at least one,
// and a folder read by many wanted agents is preferred.
Folders choose(std::span<const core::Agent> agents, const core::Machine& machine,
    const reports::Settings& settings, std::string_view rendered)
{
    // Folders read by a detected agent that does not collect. A copy there would reach that agent
    // too, so they are taken only when nothing else is left.
    Folders excluded;
    std::vector<Wanted> wanted;
    for (const auto& agent : agents) {
        if (!agent.detected)
            continue;
        Folders list = folders(agent, machine);
        if (!reports::collects_for(settings, agent.id)) {
            for (const auto& folder : list)
                add_unique(excluded, folder);
            continue;
        }
        // One foreign folder drops the agent: locate would report it as foreign whatever copy
        // stood in its other folders.
        bool foreign = std::ranges::any_of(
            list, [&](const auto& folder) { return folder_state(folder, rendered) == SkillState::foreign; });
        if (!foreign)
            wanted.push_back({ &agent, std::move(list) });
    }
    // Agents with the fewest folders have the least choice and go first. If A is excluded, an
    // agent reading only A settles on A, which then serves one reading B and A; the other order
    // would put copies in both. Equal sizes keep table order.
    std::ranges::stable_sort(wanted, {}, [](const Wanted& w) { return w.folders.size(); });
    Folders chosen;
    for (const auto& agent : wanted) {
        if (std::ranges::any_of(agent.folders, [&](const auto& folder) { return contains(chosen, folder); }))
            continue;
        Folders candidates;
        for (const auto& folder : agent.folders)
            if (!contains(excluded, folder))
                candidates.push_back(folder);
        // Each folder is shared with an agent that does not collect, and the wanted agent must
        // still get a copy.
        if (candidates.empty())
            candidates = agent.folders;
        const std::filesystem::path* best = nullptr;
        std::size_t best_count = 0;
        for (const auto& candidate : candidates) {
            auto count = std::size_t(std::ranges::count_if(
                wanted, [&](const Wanted& other) { return contains(other.folders, candidate); }));
            // Only a higher count replaces the best, so a tie goes to the folder the agent lists
            // first: counts 1, 2, 2 give the second.
            if (!best || count > best_count) {
                best = &candidate;
                best_count = count;
            }
        }
        chosen.push_back(*best);
    }
    return chosen;
}

Status write_copy(
    const std::filesystem::path& folder, const std::filesystem::path& support, std::string_view rendered)
{
    // The missing folders are listed before the write, as they could not be told apart once they
    // exist. If recording them fails, nothing is written.
    QUV_TRY(core::created::record_dirs(support, core::created::missing_dirs(folder)));
    return core::write_atomic(folder / skill_folder_name / skill_file_name, rendered);
}

// Removes our copy only when the folder holds nothing else.
Status remove_copy(const std::filesystem::path& folder, const std::filesystem::path& support)
{
    std::filesystem::path entry = folder / skill_folder_name;
    // Comes before the listing and the removals, so that nothing is deleted through a link.
    QUV_TRY(core::refuse_symlinks(entry));
    std::error_code error;
    std::vector<std::filesystem::path> names;
    for (std::filesystem::directory_iterator it(entry, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename());
    if (error)
        return fail(core::os_error_text(error));
    auto text = core::read_optional(entry / skill_file_name);
    std::string body = text && *text ? std::move(**text) : std::string();
    // An unreadable SKILL.md leaves the body empty, which lacks the marker, so it is refused like
    // a folder that also holds a second file.
    if (names.size() != 1 || names.front() != skill_file_name
        || body.find(installed_marker) == std::string::npos)
        return fail(std::string(other_files_text));
    // A file that is already gone is no error. It must go before its folder, because remove takes
    // only an empty directory.
    if (!std::filesystem::remove(entry / skill_file_name, error) && error)
        return fail(core::os_error_text(error));
    if (!std::filesystem::remove(entry, error) && error)
        return fail(core::os_error_text(error));
    return core::created::tidy_dirs(support, folder);
}

} // namespace

Setup plan(std::span<const core::Agent> agents, const core::Machine& machine,
    const std::filesystem::path& support, const reports::Settings& settings, const std::stop_token& stop)
{
    std::string rendered = render(machine.home());
    std::vector<Failure> failures;
    if (settings.collect) {
        Folders chosen = choose(agents, machine, settings, rendered);
        Folders every;
        // Agents that are not detected count here too, so a copy left in the folder of one that is
        // gone is still removed.
        for (const auto& agent : agents)
            for (const auto& folder : folders(agent, machine))
                add_unique(every, folder);
        std::ranges::sort(every);
        for (const auto& folder : every) {
            if (stop.stop_requested())
                break;
            SkillState state = folder_state(folder, rendered);
            Status done;
            // A foreign entry matches neither branch and stays untouched, as does a current copy
            // in a chosen folder.
            if (contains(chosen, folder)) {
                if (state == SkillState::missing || state == SkillState::outdated)
                    done = write_copy(folder, support, rendered);
            } else if (state == SkillState::current || state == SkillState::outdated) {
                done = remove_copy(folder, support);
            }
            if (!done)
                failures.push_back({ folder, done.error() });
        }
    }
    return setup_of(agents, machine, settings, rendered, failures);
}

} // namespace quv::report_skill
